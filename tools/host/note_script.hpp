#pragma once

#include "platform/base/result.hpp"
#include "tools/host/host_event.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::host {

// One timed line of a note script. A parameter stays as written (param, value) until a plug-in
// resolves it into event.param.
struct ScriptEvent {
    std::uint64_t frame = 0;
    HostEvent event;
    std::string param;
    std::string value;
};

struct NoteScript {
    std::vector<ScriptEvent> events; // sorted by frame, stable
    std::optional<std::uint64_t> end_frame;
};

// Help text for the format, shown by --help.
extern const char* const note_script_help;

// Parses a whole script; times in seconds are turned into frames at sample_rate.
// On failure returns "line N: what".
platform::base::Result<NoteScript> parse_note_script(std::string_view text, double sample_rate);

} // namespace vorlane::host
