/*
 * Converts floats to and from preset text, independent of the locale because from_chars and
 * to_chars ignore it. Parsing takes off the sign, matches the special words, checks the grammar by
 * hand and only then lets from_chars compute the value. The parts found by the grammar check also
 * decide between infinity and zero when the value is out of range. Formatting takes the shortest
 * scientific digits and places the decimal point itself.
 */
#include "tamsel/src/presets/preset_float_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace tamsel {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only text is folded, so word must already be lower case.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lower(text[i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// The decimal parts of a text that passed the grammar check.
struct DecimalParts {
    std::string_view integer;
    std::string_view fraction;
    std::int64_t exponent = 0; // saturated far beyond any float's reach
};

// Returns at itself when no digit stands there, which is how callers notice an empty run.
std::size_t digits_from(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && is_digit(text[end])) {
        ++end;
    }
    return end;
}

// digits [. digits] or . digits, then an optional exponent; the sign was taken off.
std::optional<DecimalParts> split_decimal(std::string_view text) {
    DecimalParts parts;
    std::size_t at = digits_from(text, 0);
    parts.integer = text.substr(0, at);
    if (at < text.size() && text[at] == '.') {
        const std::size_t end = digits_from(text, at + 1);
        parts.fraction = text.substr(at + 1, end - at - 1);
        at = end;
    }
    // One digit on either side is enough: "5." and ".5" pass, "." does not.
    if (parts.integer.empty() && parts.fraction.empty()) {
        return std::nullopt;
    }
    if (at == text.size()) {
        return parts;
    }
    if (text[at] != 'e' && text[at] != 'E') {
        return std::nullopt;
    }
    ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t end = digits_from(text, at);
    // Refuses an exponent without digits, as in "1e+", and anything after it, as in "1e5x".
    if (end == at || end != text.size()) {
        return std::nullopt;
    }
    constexpr std::int64_t cap = 1'000'000'000;
    for (std::size_t i = at; i < end; ++i) {
        // Capping at each step keeps the sum within 64 bits however many digits follow; before the
        // cap it is at most 10'000'000'009.
        parts.exponent = std::min(cap, parts.exponent * 10 + (text[i] - '0'));
    }
    if (negative) {
        parts.exponent = -parts.exponent;
    }
    return parts;
}

// Whether a value the float range cannot hold is large (else it is tiny): its leading digit
// stands at 10^k with k >= 0.
bool magnitude_at_least_one(const DecimalParts& p) {
    const std::size_t first = p.integer.find_first_not_of('0');
    if (first != std::string_view::npos) {
        // For "00123e37" first is 2, so the leading digit stands at 5 - 2 - 1 + 37 = 39, which is
        // large.
        return static_cast<std::int64_t>(p.integer.size() - first) - 1 + p.exponent >= 0;
    }
    const std::size_t lead = p.fraction.find_first_not_of('0');
    const auto length = static_cast<std::int64_t>(p.fraction.size());
    const std::int64_t position =
        lead == std::string_view::npos ? length : static_cast<std::int64_t>(lead);
    // For ".001e42" the position is 2, which gives 42 - 3 = 39, so large; with e-50 it gives -53,
    // so tiny.
    return p.exponent - (position + 1) >= 0;
}

} // namespace

std::optional<float> parse_preset_float(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    const float sign = negative ? -1.0f : 1.0f;
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
        return sign * std::numeric_limits<float>::infinity();
    }
    if (equals_ignoring_case(body, "nan")) {
        // copysign sets the sign bit of a NaN, which a multiplication need not do.
        return std::copysign(std::numeric_limits<float>::quiet_NaN(), sign);
    }
    // Refuses forms that from_chars would still accept, such as the second sign in "--5" or the
    // suffix in "nan(1)".
    const auto parts = split_decimal(body);
    if (!parts) {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, error] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // from_chars reports too large and too small with the same error and leaves value unchanged,
    // so the parts have to tell them apart.
    if (error == std::errc::result_out_of_range) {
        value = magnitude_at_least_one(*parts) ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (error != std::errc() || end != body.data() + body.size()) {
        return std::nullopt;
    }
    return sign * value;
}

std::string format_preset_float(float x) {
    if (std::isnan(x)) {
        return "nan";
    }
    if (x == 0.0f) {
        return "0";
    }
    if (std::isinf(x)) {
        return x < 0.0f ? "-inf" : "inf";
    }
    // Shortest round-trip digits as d.ddde±x, then placed around the decimal point.
    char buffer[32];
    // A float needs at most 9 digits here, so with point and exponent the text fits the buffer.
    // fabs drops the sign, which is put back below.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = sci.find('e');
    std::string digits;
    for (const char c : sci.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    int exponent = 0;
    // from_chars reads a minus but not a plus, so the plus that to_chars writes is skipped.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    const auto count = static_cast<int>(digits.size());
    // 1500 has digits "15" and point 4, so two zeros follow. 12.5 has "125" and point 2, so it is
    // split after two digits. 0.02 has "2" and point -1, so one zero goes between "0." and the
    // digit.
    const int point = exponent + 1; // digits before the decimal point
    std::string text = std::signbit(x) ? "-" : "";
    if (point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-point), '0');
        text += digits;
    } else if (point >= count) {
        text += digits;
        text.append(static_cast<std::size_t>(point - count), '0');
    } else {
        text.append(digits, 0, static_cast<std::size_t>(point));
        text += '.';
        text.append(digits, static_cast<std::size_t>(point));
    }
    return text;
}

} // namespace tamsel
