/*
 * Pins down how typed characters become queued notes: which keys play, how octave steps shift
 * them, what is released, and how a note packs into one 64-bit word. The keyboard tests chain
 * calls on one object, so later expectations depend on the keys and octave left by earlier ones.
 */
#include "tamsel/src/computer_keyboard/computer_keyboard.hpp"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

using Note = std::optional<QueuedNote>;

TEST(ComputerKeyboard, PressRepeatAndRelease) {
    ComputerKeyboard kb;
    // A fresh keyboard is at octave 4, and a key plays 12 * (octave + 1) + offset: 12 * 5 + 0 =
    // 60.
    EXPECT_EQ(press_computer_key(kb, 'a'), Note(queued_note_on(60, 0.7f)));
    EXPECT_EQ(press_computer_key(kb, 'a'), Note()) << "a repeated press";
    EXPECT_EQ(release_computer_key(kb, 'a'), Note(queued_note_off(60)));
    EXPECT_EQ(release_computer_key(kb, 'a'), Note()) << "not held";
    // Upper case and digits are unmapped, and 'z' is an octave key, so none of them yields a note.
    EXPECT_EQ(press_computer_key(kb, 'A'), Note());
    EXPECT_EQ(press_computer_key(kb, '1'), Note());
    EXPECT_EQ(release_computer_key(kb, 'z'), Note());
}

TEST(ComputerKeyboard, OctaveStepsStayInRangeAndLeaveHeldSlotsAlone) {
    ComputerKeyboard kb;
    press_computer_key(kb, 'a');
    EXPECT_EQ(press_computer_key(kb, 'x'), Note());
    EXPECT_EQ(kb.octave, 5);
    // The release names the note that was started, 60, although the octave is now 5 and a new
    // press would play 72. Otherwise the old note would hang.
    EXPECT_EQ(release_computer_key(kb, 'a'), Note(queued_note_off(60)));

    kb.octave = 8;
    press_computer_key(kb, 'x');
    EXPECT_EQ(kb.octave, 8);
    // The highest key at the top octave: 12 * 9 + 17 = 125, still within MIDI's 127. One octave
    // more would overflow it.
    EXPECT_EQ(press_computer_key(kb, '\''), Note(queued_note_on(125, 0.7f)));
    kb.octave = 0;
    press_computer_key(kb, 'z');
    EXPECT_EQ(kb.octave, 0);
    EXPECT_EQ(press_computer_key(kb, 'a'), Note(queued_note_on(12, 0.7f)));
}

TEST(ComputerKeyboard, KeyMapCoversExactlyTheEighteenKeys) {
    int mapped = 0;
    for (int c = 0; c < 256; ++c) {
        if (const auto m = key_to_slot(static_cast<char>(c))) {
            EXPECT_EQ(m->slot, m->offset);
            ++mapped;
        }
    }
    EXPECT_EQ(mapped, 18);
    EXPECT_EQ(key_to_slot('w')->slot, 1);
    EXPECT_EQ(key_to_slot(';')->slot, 16);
}

TEST(ComputerKeyboard, LabelsAtTheCurrentOctave) {
    EXPECT_TRUE(computer_key_labels(nullptr).empty());
    const ComputerKeyboard kb;
    const auto labels = computer_key_labels(&kb);
    ASSERT_EQ(labels.size(), 18u);
    EXPECT_EQ(labels.front(), (ComputerKeyLabel{60, 'A'}));
    EXPECT_EQ(labels[16], (ComputerKeyLabel{76, ';'}));
    EXPECT_EQ(labels[17], (ComputerKeyLabel{77, '\''}));
}

TEST(ComputerKeyboard, ReleaseAllLetsGoOfHeldSlotsInOrder) {
    ComputerKeyboard kb;
    press_computer_key(kb, 'k');
    press_computer_key(kb, 'a');
    const auto notes = release_all_computer_keys(kb);
    // Releases come in slot order, not press order: 'a' is slot 0 and 'k' slot 12.
    EXPECT_EQ(notes, (std::vector<QueuedNote>{queued_note_off(60), queued_note_off(72)}));
    EXPECT_TRUE(release_all_computer_keys(kb).empty());
}

TEST(QueuedNoteWord, PacksKindKeyAndVelocityBits) {
    // The kind sits in the low byte, 1 for off and 0 for on, with the key above it: 64 is 0x40,
    // giving 0x4001. The upper 32 bits hold the velocity's float bits.
    EXPECT_EQ(pack_queued_note(queued_note_off(64)), 0x4001u);
    const std::uint64_t on = pack_queued_note(queued_note_on(60, 0.7f));
    EXPECT_EQ(on & 0xFFFFFFFFu, 0x3C00u);
    EXPECT_EQ(on >> 32, std::bit_cast<std::uint32_t>(0.7f));
    EXPECT_EQ(unpack_queued_note(on), queued_note_on(60, 0.7f));
    EXPECT_EQ(unpack_queued_note(0x4001u | (0xFFull << 32)), queued_note_off(64))
        << "a note-off whatever its upper bits";
}

} // namespace
} // namespace tamsel
