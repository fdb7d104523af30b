/*
 * Turns typed characters into queued notes. A character's position in the key string gives both
 * its slot and its semitone offset, and the slot remembers whether the key is down and which note
 * it started. Press and release return the note event for the caller to queue; the state lives in
 * the caller's ComputerKeyboard.
 */
#include "tamsel/src/computer_keyboard/computer_keyboard.hpp"

#include <string_view>

namespace tamsel {

namespace {

// Slot i is character i; the slot number is also its semitone offset.
constexpr std::string_view kSlotKeys = "awsedftgyhujkolp;'";
// Slot numbers found in the string index the keyboard's slot array, so the two lengths must agree.
static_assert(kSlotKeys.size() == kComputerKeySlots);

// At octave 8 the last key gives 8 * 12 + 17 + 12 = 125. One octave more would give 137, above
// MIDI's highest note, 127.
constexpr std::uint8_t kMaxOctave = 8;

std::uint8_t slot_note(std::uint8_t octave, std::uint8_t offset) {
    // The added 12 makes octave 4 with offset 0 note 60.
    return static_cast<std::uint8_t>(octave * 12 + offset + 12);
}

} // namespace

std::optional<KeySlotMatch> key_to_slot(char character) {
    const std::size_t at = kSlotKeys.find(character);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const auto slot = static_cast<std::uint8_t>(at);
    return KeySlotMatch{slot, slot};
}

std::optional<QueuedNote> press_computer_key(ComputerKeyboard& kb, char character) {
    if (character == 'z') {
        kb.octave = kb.octave > 0 ? static_cast<std::uint8_t>(kb.octave - 1) : 0;
        return std::nullopt;
    }
    if (character == 'x') {
        kb.octave = kb.octave < kMaxOctave ? static_cast<std::uint8_t>(kb.octave + 1) : kMaxOctave;
        return std::nullopt;
    }
    const auto match = key_to_slot(character);
    // A held slot ignores further presses, so keyboard auto-repeat does not retrigger the note.
    if (!match || kb.slots[match->slot].held) {
        return std::nullopt;
    }
    KeySlot& slot = kb.slots[match->slot];
    slot.held = true;
    // Kept for the release: press a at octave 4, step up with x, and letting go still ends note
    // 60, not 72.
    slot.note = slot_note(kb.octave, match->offset);
    return queued_note_on(slot.note, kb.velocity);
}

std::optional<QueuedNote> release_computer_key(ComputerKeyboard& kb, char character) {
    const auto match = key_to_slot(character);
    if (!match || !kb.slots[match->slot].held) {
        return std::nullopt;
    }
    KeySlot& slot = kb.slots[match->slot];
    slot.held = false;
    return queued_note_off(slot.note);
}

std::vector<QueuedNote> release_all_computer_keys(ComputerKeyboard& kb) {
    std::vector<QueuedNote> notes;
    for (KeySlot& slot : kb.slots) {
        if (slot.held) {
            slot.held = false;
            notes.push_back(queued_note_off(slot.note));
        }
    }
    return notes;
}

std::vector<ComputerKeyLabel> computer_key_labels(const ComputerKeyboard* kb) {
    std::vector<ComputerKeyLabel> labels;
    if (kb == nullptr) {
        return labels;
    }
    for (std::size_t i = 0; i < kSlotKeys.size(); ++i) {
        const char c = kSlotKeys[i];
        // Only letters are upper-cased; the semicolon and the apostrophe stay as they are.
        const char label = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        // Follows the current octave, even for a slot still holding a note from another one.
        labels.push_back({slot_note(kb->octave, static_cast<std::uint8_t>(i)), label});
    }
    return labels;
}

} // namespace tamsel
