#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

// Seconds shown as whole milliseconds: 0.0125 s is "12" (ties to even), 0.25 s is "250".
std::string format_ms_text(float seconds);

// "12 ms", "12ms", "12msms" and "12" all give 0.012 s; nothing when no number remains.
std::optional<float> parse_ms_text(std::string_view text);

} // namespace tamsel
