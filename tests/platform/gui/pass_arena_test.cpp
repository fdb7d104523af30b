/*
 * Builds rows of fixed-width spaces while a PassArena::Scope is alive, then compares widget
 * addresses and reads widths back to show when storage is reused and how long it lasts. Each row
 * carries a number as its first child's width, so overwritten memory would show up as a wrong
 * number.
 */
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widget/pass_arena.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace platform::gui {
namespace {

Element<int> spaced_row(float width) {
    return Row<int>().push(Space::width(Length::fixed(width))).push(Space::width(Length::fixed(1)));
}

const void* storage_of(const Element<int>& e) {
    return &e.widget();
}

float first_width(Element<int>& row) {
    // The first child must have a fixed width, as in the rows from spaced_row, because the result
    // of fixed_px is dereferenced.
    return *row.widget().child_widget(0)->size().width.fixed_px();
}

// The runtime's order: the next tree is built while the last one lives, then replaces it.
TEST(PassArena, PassesTakeTurnsBetweenTwoChunksSoMemoryStaysFlat) {
    PassArena arena;
    Element<int> root;
    std::vector<const void*> storage;
    for (int pass = 0; pass < 6; ++pass) {
        Element<int> next = [&] {
            PassArena::Scope scope(arena);
            return spaced_row(static_cast<float>(pass));
        }();
        storage.push_back(storage_of(next));
        root = std::move(next);
    }
    // Pass 4 has to land on the address of pass 2, which itself reused that of pass 0.
    for (size_t i = 2; i < storage.size(); ++i)
        EXPECT_EQ(storage[i], storage[i - 2]) << i;
    EXPECT_NE(storage[4], storage[5]);
    EXPECT_EQ(first_width(root), 5);
}

TEST(PassArena, AnElementKeptPastItsPassesAndItsArenaStaysWhole) {
    std::optional<Element<int>> kept;
    {
        PassArena arena;
        Element<int> root;
        for (int pass = 0; pass < 6; ++pass) {
            PassArena::Scope scope(arena);
            root = spaced_row(100 + static_cast<float>(pass));
            if (pass == 1)
                kept = spaced_row(7);
        }
        EXPECT_EQ(first_width(root), 105);
    }
    EXPECT_EQ(first_width(*kept), 7);
    // The element is destroyed after the arena object is gone, so its release has to work without
    // it.
    kept.reset();
}

TEST(PassArena, ATreeLargerThanAChunkGrowsIntoFurtherChunks) {
    PassArena arena;
    std::vector<Element<int>> trees;
    {
        PassArena::Scope scope(arena);
        for (int i = 0; i < 4000; ++i)
            trees.push_back(spaced_row(static_cast<float>(i)));
    }
    for (int i = 0; i < 4000; i += 999)
        EXPECT_EQ(first_width(trees[i]), static_cast<float>(i));
}

} // namespace
} // namespace platform::gui
