#pragma once

#include "platform/plugin/clap/events.hpp"
#include "platform/plugin/host_event.hpp"

#include <cstdint>
#include <variant>

namespace platform::plugin {

// A CLAP parameter value event, its id not yet resolved.
struct ClapParamValue {
    std::uint32_t timing = 0;
    std::uint32_t param_id = 0;
    double value = 0;
};

using ClapInput = std::variant<std::monostate, HostNoteEvent, ClapParamValue>;

// What one host event means to the instrument: a note or MIDI 1.0 channel event, a parameter
// value, or nothing (other spaces, expressions, modulation, sysex, MIDI 2, malformed events).
ClapInput read_clap_event(const clap::EventHeader& header);

} // namespace platform::plugin
