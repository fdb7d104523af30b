#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::plugin {

// Locale-free number texts.

// Shortest text that reads back as the same single-precision value ("0.25", "1", "1e+20").
std::string shortest_float_text(float value);
// Exactly `decimals` decimals, rounded from the float's exact value with ties to even; a value
// that rounds to zero is written without a minus sign.
std::string fixed_decimals_text(float value, int decimals);
std::string integer_text(std::int64_t value);

// A whole text as a finite decimal number: optional sign, digits, optional point and exponent.
std::optional<double> parse_decimal(std::string_view text);
// A whole text as a signed whole number.
std::optional<std::int64_t> parse_whole_number(std::string_view text);

// ASCII blanks (space, tab, CR, LF, VT, FF) removed at both ends.
std::string_view trim_blanks(std::string_view text);

// The nearest float when it is finite; nothing for NaN, infinities and out-of-range values.
std::optional<float> finite_float(double value);

} // namespace platform::plugin
