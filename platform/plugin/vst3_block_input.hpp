#pragma once

#include "platform/plugin/host_input.hpp"
#include "platform/plugin/host_list_cursor.hpp"
#include "platform/plugin/vst3/events.hpp"
#include "platform/plugin/vst3/parameter_changes.hpp"
#include "platform/plugin/vst3_param_table.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace platform::plugin {

// A process call's parameter queues and event list read in place. The instrument's parameters
// give the changes; the MIDI controller parameters and the note events, merged by timing (a
// controller first at equal timing), give the note events.
class Vst3BlockInput final : public HostInput {
public:
    // Main thread: room for a cursor on every parameter's queue.
    explicit Vst3BlockInput(const Vst3ParamTable& table);

    // Audio thread: starts on a new call's lists, and stores each controller's last value there.
    // Returns how many queues were passed over for want of room (a host that sent one
    // parameter's queue more than once).
    std::size_t start(vst3::IParameterChanges* changes, vst3::IEventList* events,
                      std::span<std::atomic<float>> controller_values);

    const HostNoteEvent* next_event() override;
    void take_event() override;
    std::optional<std::uint32_t> next_change_timing() override;
    void apply_changes_through(std::uint32_t timing, ParamChangeSink& sink) override;

private:
    using Point = std::pair<std::uint32_t, float>; // timing, value 0..1
    struct QueueCursor {
        vst3::IParamValueQueue* queue = nullptr;
        const Vst3Param* param = nullptr;
        std::uint32_t points = 0;
        HostListCursor<Point> place;
    };

    static const std::optional<Point>& peek(QueueCursor& cursor);
    const std::optional<HostNoteEvent>& peek_listed();

    const Vst3ParamTable& table_;
    std::vector<QueueCursor> change_queues_; // room made once
    std::array<QueueCursor, kVst3MidiControllers.size()> controller_queues_{};
    std::size_t controller_count_ = 0;
    vst3::IEventList* events_ = nullptr;
    std::uint32_t event_count_ = 0;
    HostListCursor<HostNoteEvent> listed_;
    // The merged note head and where it came from: a controller queue, or the list (npos).
    std::optional<HostNoteEvent> next_;
    std::size_t next_source_ = 0;
    bool next_read_ = false;
};

} // namespace platform::plugin
