#include "platform/plugin/block_splitter.hpp"

namespace platform::plugin {

BlockSplitter::BlockSplitter(std::size_t event_capacity)
    : carry_(event_capacity), next_carry_(event_capacity), piece_events_(2 * event_capacity) {}

std::size_t BlockSplitter::carry_rest(std::span<const HostNoteEvent> rest) {
    std::size_t dropped = 0;
    for (HostNoteEvent e : rest) {
        e.timing = 0;
        dropped += next_carry_.push(e) ? 0 : 1;
    }
    return dropped;
}

std::size_t BlockSplitter::run(std::uint32_t frames, std::span<const HostNoteEvent> events,
                               std::span<const HostParamChange> changes, PieceSink& sink) {
    next_carry_.clear();
    std::size_t dropped = 0;
    if (frames == 0) {
        for (const HostParamChange& c : changes) {
            sink.apply_param_change(c);
        }
        dropped += carry_rest(carry_.items());
        dropped += carry_rest(events);
        carry_.swap(next_carry_);
        sink.render_piece(0, 0, {});
        return dropped;
    }

    std::size_t next_event = 0;
    std::size_t next_change = 0;
    std::uint32_t start = 0;
    while (start < frames) {
        while (next_change < changes.size() && changes[next_change].timing <= start) {
            sink.apply_param_change(changes[next_change++]);
        }
        const std::uint32_t end =
            next_change < changes.size() && changes[next_change].timing < frames
                ? changes[next_change].timing
                : frames;
        piece_events_.clear();
        if (start == 0) {
            for (const HostNoteEvent& e : carry_.items()) {
                dropped += piece_events_.push(e) ? 0 : 1;
            }
        }
        for (; next_event < events.size() && events[next_event].timing < end; ++next_event) {
            HostNoteEvent e = events[next_event];
            e.timing = e.timing > start ? e.timing - start : 0;
            dropped += piece_events_.push(e) ? 0 : 1;
        }
        sink.render_piece(start, end - start, piece_events_.items());
        start = end;
    }
    for (; next_change < changes.size(); ++next_change) {
        sink.apply_param_change(changes[next_change]);
    }
    dropped += carry_rest(events.subspan(next_event));
    carry_.swap(next_carry_);
    return dropped;
}

} // namespace platform::plugin
