#pragma once

#include "tamsel/src/computer_keyboard/queued_note.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tamsel {

inline constexpr std::size_t kComputerKeySlots = 18;

struct KeySlot {
    bool held = false;
    std::uint8_t note = 0;
};

// The editor's computer-keyboard mapping: home row white keys, the row above black keys,
// z and x step the octave. Editor thread only.
struct ComputerKeyboard {
    std::array<KeySlot, kComputerKeySlots> slots{};
    float velocity = 0.7f;
    std::uint8_t octave = 4; // 0..8
};

struct KeySlotMatch {
    std::uint8_t slot;
    std::uint8_t offset; // semitones above the octave's C
};

// Exactly the 18 mapped lower-case characters match.
std::optional<KeySlotMatch> key_to_slot(char character);

// A note-on to push, or nothing (octave keys, unmapped characters, repeated presses).
std::optional<QueuedNote> press_computer_key(ComputerKeyboard& keyboard, char character);

// A note-off of the note the slot was pressed with, or nothing when it is not held.
std::optional<QueuedNote> release_computer_key(ComputerKeyboard& keyboard, char character);

// Every held slot let go at once, in slot order.
std::vector<QueuedNote> release_all_computer_keys(ComputerKeyboard& keyboard);

struct ComputerKeyLabel {
    std::uint8_t note;
    char label;

    friend bool operator==(const ComputerKeyLabel&, const ComputerKeyLabel&) = default;
};

// The 18 slots' notes at the current octave with their upper-cased keys; empty without a keyboard.
std::vector<ComputerKeyLabel> computer_key_labels(const ComputerKeyboard* keyboard);

} // namespace tamsel
