#pragma once

#include "platform/plugin/host_event.hpp"

#include <cstdint>
#include <limits>
#include <optional>

namespace platform::plugin {

class ParamChangeSink {
public:
    virtual void apply_param_change(const HostParamChange& change) = 0;

protected:
    ~ParamChangeSink() = default;
};

// One host block's note events and parameter changes, read where the host holds them, so a
// block may hold any number. Each kind comes in the order the host gives it, which hosts keep
// in time order; an item placed out of order is handed on when its turn comes (late, never
// lost). Timings are relative to the host block. Audio thread, within one process call.
class HostInput {
public:
    static constexpr std::uint32_t kEveryTiming = std::numeric_limits<std::uint32_t>::max();

    // The next note event not yet taken, or null when none is left.
    virtual const HostNoteEvent* next_event() = 0;
    virtual void take_event() = 0;
    // The timing of the next change not yet applied; none when all are applied.
    virtual std::optional<std::uint32_t> next_change_timing() = 0;
    // Applies, in order, every change not yet applied up to the first one timed after `timing`.
    virtual void apply_changes_through(std::uint32_t timing, ParamChangeSink& sink) = 0;

protected:
    ~HostInput() = default;
};

} // namespace platform::plugin
