#include "tamsel/src/params/ms_text.hpp"

#include "platform/plugin/number_text.hpp"

#include <cmath>

namespace tamsel {

std::string format_ms_text(float seconds) {
    // Single precision on purpose: 0.0125f * 1000 rounds to exactly 12.5 and so ties to 12,
    // where the double product lies just above the tie.
    const float ms = seconds * 1000.0f;
    return platform::plugin::fixed_decimals_text(ms, 0);
}

std::optional<float> parse_ms_text(std::string_view text) {
    constexpr std::string_view unit = "ms";
    while (text.ends_with(unit)) {
        text.remove_suffix(unit.size());
    }
    const auto ms = platform::plugin::parse_decimal(platform::plugin::trim_blanks(text));
    if (!ms) {
        return std::nullopt;
    }
    const auto seconds = static_cast<float>(*ms / 1000.0);
    if (!std::isfinite(seconds)) {
        return std::nullopt;
    }
    return seconds;
}

} // namespace tamsel
