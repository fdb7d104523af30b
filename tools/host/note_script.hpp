#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorlane::host {

enum class ScriptEventKind { note_on, note_off, choke, midi, param };

// One timed line of a note script. Parameters stay as written until a plug-in resolves them.
struct ScriptEvent {
    std::uint64_t frame = 0;
    ScriptEventKind kind = ScriptEventKind::note_on;
    std::int16_t key = -1;
    std::int16_t channel = 0;
    double velocity = 0;
    std::array<std::uint8_t, 3> midi{};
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
std::variant<NoteScript, std::string> parse_note_script(std::string_view text, double sample_rate);

} // namespace vorlane::host
