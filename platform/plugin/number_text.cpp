/*
 * Converts numbers to text and back through std::to_chars and std::from_chars. The writers format
 * into stack buffers sized for their longest result. The readers accept a text only as a whole:
 * the decimal one first checks its shape with small helpers that eat characters off the front of a
 * view, and both refuse leftovers. Neither skips blanks, so a text that may carry them has to go
 * through trim_blanks() first.
 */
#include "platform/plugin/number_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform::plugin {

std::string shortest_float_text(float value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string fixed_decimals_text(float value, int decimals) {
    // The clamp keeps the result inside the buffer: sign, 39 digits, point and 60 decimals make
    // 101 characters.
    decimals = std::clamp(decimals, 0, 60);
    // 39 integer digits at most for a float, plus sign, point and decimals.
    std::array<char, 128> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    std::string text(buffer.data(), result.ptr);
    // With two decimals -0.004 is formatted as "-0.00" and returned as "0.00"; "-0.01" keeps its
    // sign because of the 1.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string integer_text(std::int64_t value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Consumes what `accept` takes at the front of text and tells how many characters it took.
template <class Accept> std::size_t take_while(std::string_view& text, Accept accept) {
    std::size_t taken = 0;
    while (taken < text.size() && accept(text[taken])) {
        ++taken;
    }
    text.remove_prefix(taken);
    return taken;
}

bool take_one_of(std::string_view& text, std::string_view chars) {
    if (text.empty() || chars.find(text.front()) == std::string_view::npos) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

// from_chars takes no '+' and also reads "inf"/"nan"; only plain decimal forms pass here.
bool is_plain_decimal(std::string_view text) {
    take_one_of(text, "+-");
    std::size_t digits = take_while(text, is_digit);
    if (take_one_of(text, ".")) {
        digits += take_while(text, is_digit);
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (digits == 0) {
        return false;
    }
    if (take_one_of(text, "eE")) {
        take_one_of(text, "+-");
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
        if (take_while(text, is_digit) == 0) {
            return false;
        }
    }
    return text.empty();
}

std::string_view without_plus(std::string_view text) {
    return text.starts_with('+') ? text.substr(1) : text;
}

} // namespace

std::optional<double> parse_decimal(std::string_view text) {
    if (!is_plain_decimal(text)) {
        return std::nullopt;
    }
    text = without_plus(text);
    double value = 0.0;
    // The shape is already known to be right, but the range is not: "1e999" fails here.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> parse_whole_number(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // Stops "+-5", which would read as -5 once the plus is gone.
        if (text.empty() || !is_digit(text.front())) {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use: "12.5" gives 12 with the pointer at
    // the point, and is refused. Empty and overflowing texts set ec.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string_view trim_blanks(std::string_view text) {
    // The result still points into the caller's characters, so it must not outlive them.
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<float> finite_float(double value) {
    // The range is checked before the cast, since converting a double beyond float's range is
    // undefined.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

} // namespace platform::plugin
