#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

// Shortest digits that read back to the same float, laid out without an exponent: "1500",
// "0.0000001", "-0.2"; "0" for either zero, "nan", "inf", "-inf".
std::string format_preset_float(float x);

// A decimal float ("+.5", "-1e2", "inf", "NaN") rounded to the nearest float; values beyond the
// float range give infinity or zero. Nothing for anything else.
std::optional<float> parse_preset_float(std::string_view text);

} // namespace tamsel
