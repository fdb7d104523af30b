#pragma once

#include "platform/plugin/clap/events.hpp"

#include <cstdint>

// The CLAP input events the test hosts send, built as a host builds them.
namespace vorlane::testing {

namespace clap = platform::plugin::clap;

inline clap::EventHeader clap_event_header(std::uint32_t size, std::uint32_t time,
                                           std::uint16_t type) {
    return {size, time, clap::core_event_space_id, type, 0};
}

// A note event of `type` on port 0 with no note id.
inline clap::EventNote clap_note_event(std::uint16_t type, std::uint32_t time, std::int16_t key,
                                       double velocity, std::int16_t channel) {
    return {clap_event_header(sizeof(clap::EventNote), time, type), -1, 0, channel, key, velocity};
}

// A parameter's new value for every note, port, channel and key, without a cookie.
inline clap::EventParamValue clap_param_value_event(std::uint32_t time, clap::Id id, double value) {
    return {clap_event_header(sizeof(clap::EventParamValue), time, clap::event_param_value),
            id,
            nullptr,
            -1,
            -1,
            -1,
            -1,
            value};
}

} // namespace vorlane::testing
