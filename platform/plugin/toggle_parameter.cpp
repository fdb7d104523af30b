/*
 * Holds an on/off value in one relaxed atomic, so any thread may read it while another sets it.
 * Normalized input is checked and thresholded, then takes the same setter as plain input, which
 * stores the value before it calls note_set. Host text is only turned into a bool here; the caller
 * decides whether to store it.
 */
#include "platform/plugin/toggle_parameter.hpp"

#include "platform/plugin/number_text.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform::plugin {

ToggleParameter::ToggleParameter(std::string name, bool default_value)
    : ParameterBase(std::move(name)), default_(default_value), value_(default_value) {}

// An atomic can't be moved, so its value is loaded and a new atomic starts from it; a set on
// `other` running at the same time may be missed.
ToggleParameter::ToggleParameter(ToggleParameter&& other) noexcept
    : ParameterBase(std::move(other)), default_(other.default_),
      value_(other.value_.load(std::memory_order_relaxed)) {}

ToggleParameter& ToggleParameter::with_flags(std::uint32_t flags) & {
    add_flags(flags);
    return *this;
}

ToggleParameter&& ToggleParameter::with_flags(std::uint32_t flags) && {
    return std::move(with_flags(flags));
}

void ToggleParameter::set_value(bool on) {
    value_.store(on, std::memory_order_relaxed);
    note_set();
}

bool ToggleParameter::set_normalized(float normalized) {
    // Without this test NaN would compare as not above 0.5 and silently switch the parameter off.
    if (!std::isfinite(normalized)) {
        return false;
    }
    set_value(plain_of(normalized));
    return true;
}

std::string ToggleParameter::value_text(bool on) {
    return on ? "On" : "Off";
}

bool ToggleParameter::parse_host_text(std::string_view text) {
    const std::string_view trimmed = trim_blanks(text);
    // Only the text is folded, so `word` must be lower case: "TRUE" matches "true", while "1"
    // matches neither word.
    const auto equals_folded = [trimmed](std::string_view word) {
        return std::equal(
            trimmed.begin(), trimmed.end(), word.begin(), word.end(),
            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    return equals_folded("on") || equals_folded("true");
}

} // namespace platform::plugin
