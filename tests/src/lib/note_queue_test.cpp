/*
 * Checks the two halves of a note queue, its lit-key bits and its growing entry list, by filling
 * each and reading it back.
 */
#include "src/lib/note_queue.hpp"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(NoteQueue, LitKeysMapBitsToFlags) {
    const auto q = new_note_queue();
    EXPECT_GE(q->entries.capacity(), 64u);
    for (std::uint8_t k : {0, 63, 64, 127}) {
        light_key(*q, k);
    }
    light_key(*q, 200); // out of range: nothing
    const auto flags = lit_keys_to_flags(*q);
    for (int k = 0; k < 128; ++k) {
        EXPECT_EQ(flags[k], k == 0 || k == 63 || k == 64 || k == 127) << k;
    }
    unlight_key(*q, 63);
    EXPECT_FALSE(lit_keys_to_flags(*q)[63]);
    // Keys 64 and 127 are still lit, so a first word of 1 shows that they live in other words,
    // with key 0 at bit 0.
    EXPECT_EQ(q->lit_keys[0].load(), 1u);
}

TEST(NoteQueue, PushAppendsInOrderAndGrows) {
    const auto q = new_note_queue();
    for (std::uint8_t k = 0; k < 100; ++k) {
        push_note_event(*q, tamsel::queued_note_on(k, 0.5f));
    }
    ASSERT_EQ(q->entries.size(), 100u);
    EXPECT_EQ(tamsel::unpack_queued_note(q->entries[99]).key, 99);
}

} // namespace
} // namespace vorlane
