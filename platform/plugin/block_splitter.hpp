#pragma once

#include "platform/plugin/host_event.hpp"
#include "platform/plugin/host_input.hpp"
#include "platform/plugin/timed_buffer.hpp"

#include <cstddef>
#include <cstdint>

namespace platform::plugin {

// Receives what a split host block becomes, in order.
class PieceSink : public ParamChangeSink {
public:
    // `offset` is where the piece starts in the host block; event timings are relative to it.
    // Events the piece leaves untaken are passed over.
    virtual void render_piece(std::uint32_t offset, std::uint32_t frames, NoteEvents& events) = 0;

protected:
    ~PieceSink() = default;
};

// Splits host blocks at parameter changes so each change applies exactly at its sample. Every
// event reaches exactly one piece; an event at a change's offset goes to the piece that starts
// there, after the change. Events at or beyond a block's end, and all events of a 0-sample
// block, are carried to the next block at timing 0, ahead of its own events.
class BlockSplitter {
public:
    // Main thread: room for `carry_capacity` carried events.
    explicit BlockSplitter(std::size_t carry_capacity);

    // Audio thread. Returns how many events were dropped because the carry was full.
    std::size_t run(std::uint32_t frames, HostInput& input, PieceSink& sink);

    std::size_t carried_events() const { return carry_.size(); }

private:
    std::size_t carry_rest(std::span<const HostNoteEvent> rest);
    std::size_t carry_rest(HostInput& input);

    TimedBuffer<HostNoteEvent> carry_;
    TimedBuffer<HostNoteEvent> next_carry_;
};

} // namespace platform::plugin
