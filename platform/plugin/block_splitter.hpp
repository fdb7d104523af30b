#pragma once

#include "platform/plugin/host_event.hpp"
#include "platform/plugin/timed_buffer.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::plugin {

// Receives what a split host block becomes, in order.
class PieceSink {
public:
    virtual void apply_param_change(const HostParamChange& change) = 0;
    // `offset` is where the piece starts in the host block; event timings are relative to it.
    virtual void render_piece(std::uint32_t offset, std::uint32_t frames,
                              std::span<const HostNoteEvent> events) = 0;

protected:
    ~PieceSink() = default;
};

// Splits host blocks at parameter changes so each change applies exactly at its sample. Every
// event reaches exactly one piece; an event at a change's offset goes to the piece that starts
// there, after the change. Events at or beyond a block's end, and all events of a 0-sample
// block, are carried to the next block at timing 0, ahead of its own events.
class BlockSplitter {
public:
    // Main thread: room for `event_capacity` carried events.
    explicit BlockSplitter(std::size_t event_capacity);

    // Audio thread. `events` and `changes` in time order, at most `event_capacity` events.
    // Returns how many events were dropped because the carry was full.
    std::size_t run(std::uint32_t frames, std::span<const HostNoteEvent> events,
                    std::span<const HostParamChange> changes, PieceSink& sink);

    std::size_t carried_events() const { return carry_.size(); }

private:
    std::size_t carry_rest(std::span<const HostNoteEvent> rest);

    TimedBuffer<HostNoteEvent> carry_;
    TimedBuffer<HostNoteEvent> next_carry_;
    TimedBuffer<HostNoteEvent> piece_events_;
};

} // namespace platform::plugin
