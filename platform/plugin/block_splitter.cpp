/*
 * Cuts one host block into consecutive pieces at parameter-change offsets, so that a change takes
 * effect between two renders. For each piece, `run` applies the changes due at its start, renders
 * up to the next change, then discards what the renderer left. The pieces share one input that is
 * consumed as it is read, so the order of these steps decides which piece sees an event. Events
 * past the block's end gather in `next_carry_`, which is swapped with `carry_` last, for the next
 * call's first piece.
 */
#include "platform/plugin/block_splitter.hpp"

namespace platform::plugin {

namespace {

// The events of one piece: first what the previous block carried (only into its first piece),
// then the host's events timed before the piece's end.
class PieceEvents final : public NoteEvents {
public:
    PieceEvents(std::span<const HostNoteEvent> carried, HostInput& input, std::uint32_t start,
                std::uint32_t end)
        : carried_(carried), input_(input), start_(start), end_(end) {}

    // With `start_` 64 and `end_` 128, a host event timed 100 becomes 36: asking for sample 35
    // leaves it in the input, asking for 36 takes it.
    std::optional<HostNoteEvent> take_due(std::uint32_t sample) override {
        if (next_carried_ < carried_.size()) {
            return carried_[next_carried_++]; // timed 0
        }
        const HostNoteEvent* next = input_.next_event();
        if (next == nullptr || next->timing >= end_) {
            return std::nullopt;
        }
        HostNoteEvent e = *next;
        // Clamped because the subtraction is unsigned and would wrap for an event timed before the
        // piece.
        e.timing = e.timing > start_ ? e.timing - start_ : 0;
        if (e.timing > sample) {
            return std::nullopt;
        }
        input_.take_event();
        return e;
    }

    // Uses the same limits and rebasing as `take_due`, so taking at the sample reported here
    // succeeds.
    std::optional<std::uint32_t> next_timing() override {
        if (next_carried_ < carried_.size()) {
            return 0;
        }
        const HostNoteEvent* next = input_.next_event();
        if (next == nullptr || next->timing >= end_) {
            return std::nullopt;
        }
        return next->timing > start_ ? next->timing - start_ : 0;
    }

    // Without this, leftovers would reach the next piece, clamped to its timing 0.
    void pass_over_rest() {
        next_carried_ = carried_.size();
        for (const HostNoteEvent* e = input_.next_event(); e != nullptr && e->timing < end_;
             e = input_.next_event()) {
            input_.take_event();
        }
    }

private:
    std::span<const HostNoteEvent> carried_;
    std::size_t next_carried_ = 0;
    HostInput& input_;
    std::uint32_t start_;
    std::uint32_t end_;
};

} // namespace

// Equal capacities keep the room for carried events the same after each swap.
BlockSplitter::BlockSplitter(std::size_t carry_capacity)
    : carry_(carry_capacity), next_carry_(carry_capacity) {}

std::size_t BlockSplitter::carry_rest(std::span<const HostNoteEvent> rest) {
    std::size_t dropped = 0;
    for (HostNoteEvent e : rest) {
        e.timing = 0;
        dropped += next_carry_.push(e) ? 0 : 1;
    }
    return dropped;
}

std::size_t BlockSplitter::carry_rest(HostInput& input) {
    std::size_t dropped = 0;
    for (const HostNoteEvent* e = input.next_event(); e != nullptr; e = input.next_event()) {
        // Copied before `take_event`, while `e` still points at the input's current event.
        dropped += carry_rest(std::span(e, 1));
        input.take_event();
    }
    return dropped;
}

std::size_t BlockSplitter::run(std::uint32_t frames, HostInput& input, PieceSink& sink) {
    // Since the last swap this has held the events the previous block already received.
    next_carry_.clear();
    std::size_t dropped = 0;
    if (frames == 0) {
        input.apply_changes_through(HostInput::kEveryTiming, sink);
        // Older events go first, so they stay ahead of this block's and are the last to be dropped
        // when room runs out.
        dropped += carry_rest(carry_.items());
        dropped += carry_rest(input);
        carry_.swap(next_carry_);
        PieceEvents none({}, input, 0, 0);
        sink.render_piece(0, 0, none);
        return dropped;
    }

    std::uint32_t start = 0;
    while (start < frames) {
        input.apply_changes_through(start, sink);
        // What is left is timed after `start`.
        const auto next = input.next_change_timing();
        // With 256 frames and changes at 64 and 300, the pieces are 0..64 and 64..256; the change
        // at 300 is applied after the loop. Requiring `*next > start` keeps pieces non-empty, so
        // the loop ends.
        const std::uint32_t end = next && *next > start && *next < frames ? *next : frames;
        PieceEvents events(start == 0 ? carry_.items() : std::span<const HostNoteEvent>(), input,
                           start, end);
        sink.render_piece(start, end - start, events);
        events.pass_over_rest();
        start = end;
    }
    input.apply_changes_through(HostInput::kEveryTiming, sink);
    dropped += carry_rest(input);
    carry_.swap(next_carry_);
    return dropped;
}

} // namespace platform::plugin
