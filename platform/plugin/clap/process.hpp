/*
 * Defines what one CLAP audio callback receives and what it answers. A block brings its buffers
 * and time-sorted events together; event times count samples from the block's start.
 */
#pragma once

#include "platform/plugin/clap/audio_buffer.hpp"
#include "platform/plugin/clap/events.hpp"

namespace platform::plugin::clap {

using ProcessStatus = std::int32_t;
inline constexpr ProcessStatus process_error = 0;
inline constexpr ProcessStatus process_continue = 1;
// Processing may stop once the output has fallen silent.
inline constexpr ProcessStatus process_continue_if_not_quiet = 2;
inline constexpr ProcessStatus process_tail = 3;
inline constexpr ProcessStatus process_sleep = 4;

struct Process {
    std::int64_t steady_time; // -1 when unknown
    // Length of each channel in this block; event times lie below it.
    std::uint32_t frames_count;
    // Null means a free-running host without a timeline.
    const EventTransport* transport; // may be null
    const AudioBuffer* audio_inputs;
    AudioBuffer* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const InputEvents* in_events;
    const OutputEvents* out_events;
};

} // namespace platform::plugin::clap
