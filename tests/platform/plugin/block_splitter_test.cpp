/*
 * Checks how a host block is cut into pieces at its parameter changes, and what happens to note
 * events that fall outside it. Each run reads a listed input and drives a recorder, whose text log
 * fixes the order of changes, pieces and events in one comparison. Events left over stay in the
 * splitter, so a test of carrying must reuse one splitter across runs.
 */
#include "platform/plugin/block_splitter.hpp"
#include "tests/support/listed_input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::plugin {
namespace {

using vorlane::testing::ListedInput;

HostNoteEvent key_event(std::uint32_t timing, std::int16_t key) {
    return {.timing = timing, .kind = HostEventKind::NoteOn, .key = key, .value = 1.0f};
}

// Writes what it receives as text: "c<index>" for a change, "[offset+frames: key@timing ...]".
class Recorder final : public PieceSink {
public:
    std::vector<std::string> log;

    void apply_param_change(const HostParamChange& change) override {
        std::string s = "c";
        s += std::to_string(change.param_index);
        log.push_back(s);
    }
    void render_piece(std::uint32_t offset, std::uint32_t frames, NoteEvents& events) override {
        // Appends only: g++ 12 warns falsely on literal + string here.
        std::string s = "[";
        s += std::to_string(offset);
        s += '+';
        s += std::to_string(frames);
        s += ':';
        // Draining until nothing is due matters: an event left in the queue would show up in a
        // later piece or be carried. The logged timing counts from the start of the piece, so an
        // event at 30 in the piece starting at 20 reads as 10.
        while (const auto e = events.take_due(frames)) {
            s += ' ';
            s += std::to_string(e->key);
            s += '@';
            s += std::to_string(e->timing);
        }
        s += ']';
        log.push_back(s);
    }
};

struct Case {
    const char* name;
    std::uint32_t frames;
    std::vector<HostNoteEvent> events;
    std::vector<HostParamChange> changes;
    std::vector<std::string> expected;
};

TEST(BlockSplitter, PiecesChangesAndEvents) {
    const std::vector<Case> cases{
        {"no changes: one piece",
         64,
         {key_event(0, 1), key_event(63, 2)},
         {},
         {"[0+64: 1@0 2@63]"}},
        {"a change splits; an event at its offset follows it",
         64,
         {key_event(10, 1), key_event(20, 2), key_event(30, 3)},
         {{20, 7, 0.5f}},
         {"[0+20: 1@10]", "c7", "[20+44: 2@0 3@10]"}},
        {"changes at 0 and at one offset apply before their piece, in order",
         32,
         {key_event(16, 1)},
         {{0, 1, 0.0f}, {16, 2, 0.0f}, {16, 3, 0.0f}},
         {"c1", "[0+16:]", "c2", "c3", "[16+16: 1@0]"}},
        {"what a host put out of order comes late, never lost",
         32,
         {key_event(20, 1), key_event(5, 2)},
         {{16, 3, 0.0f}, {8, 4, 0.0f}},
         {"[0+16:]", "c3", "c4", "[16+16: 1@4 2@0]"}},
        {"a change at or past the end applies after the last piece",
         16,
         {},
         {{16, 4, 0.0f}, {99, 5, 0.0f}},
         {"[0+16:]", "c4", "c5"}},
    };
    for (const Case& c : cases) {
        // A fresh splitter per case keeps carried events from leaking into the next. The expected
        // 0 means no event was dropped.
        BlockSplitter splitter(16);
        Recorder r;
        ListedInput input(c.events, c.changes);
        EXPECT_EQ(splitter.run(c.frames, input, r), 0u);
        EXPECT_EQ(r.log, c.expected) << c.name;
    }
}

TEST(BlockSplitter, LateEventsAndEmptyBlocksCarryToTheNextBlockFirst) {
    BlockSplitter splitter(16);
    Recorder r;
    // With 8 frames the valid offsets are 0 to 7, so the event at 8 is already late and is carried
    // along with the one at 40.
    const std::vector<HostNoteEvent> first{key_event(3, 1), key_event(8, 2), key_event(40, 3)};
    ListedInput first_input(first, {});
    splitter.run(8, first_input, r);
    EXPECT_EQ(splitter.carried_events(), 2u);

    const std::vector<HostNoteEvent> empty_block{key_event(0, 4), key_event(5, 5)};
    const std::vector<HostParamChange> changes{{2, 9, 0.0f}};
    ListedInput empty_input(empty_block, changes);
    // A block of zero frames still applies its change and renders one empty piece, but no event is
    // due in it, not even at offset 0. Its two events join the two already carried.
    splitter.run(0, empty_input, r);
    EXPECT_EQ(splitter.carried_events(), 4u);

    const std::vector<HostNoteEvent> own{key_event(0, 6), key_event(2, 7)};
    const std::vector<HostParamChange> split{{1, 8, 0.0f}};
    ListedInput own_input(own, split);
    // Carried events come out at offset 0 in arrival order, ahead of the block's own. The change
    // at 1 then splits the block, so the event at 2 lands at 1 in the second piece.
    splitter.run(4, own_input, r);
    EXPECT_EQ(r.log, (std::vector<std::string>{"[0+8: 1@3]", "c9", "[0+0:]",
                                               "[0+1: 2@0 3@0 4@0 5@0 6@0]", "c8", "[1+3: 7@1]"}));
    EXPECT_EQ(splitter.carried_events(), 0u);
}

TEST(BlockSplitter, CountsWhatTheCarryHasNoRoomFor) {
    BlockSplitter splitter(2);
    Recorder r;
    // All three lie past the 4 frames, but the splitter holds two, so run returns the one left
    // over.
    const std::vector<HostNoteEvent> late{key_event(9, 1), key_event(9, 2), key_event(9, 3)};
    ListedInput input(late, {});
    EXPECT_EQ(splitter.run(4, input, r), 1u);
    EXPECT_EQ(splitter.carried_events(), 2u);
}

} // namespace
} // namespace platform::plugin
