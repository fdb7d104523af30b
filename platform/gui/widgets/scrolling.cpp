/*
 * Turns wheel events into pixels and keeps scroll offsets in range.
 */
#include "platform/gui/widgets/scrolling.hpp"

#include <cmath>

namespace platform::gui {

float wheel_pixels(const mouse::WheelScrolled& w) {
    if (const auto* lines = std::get_if<mouse::Lines>(&w.delta))
        return lines->y * 40;
    return std::get<mouse::Pixels>(w.delta).y;
}

float clamp_scroll(float offset, float content, float viewport) {
    const float most = std::fmax(0.0f, content - viewport);
    // NaN is tested first because fmin drops a NaN operand and would return the far end.
    return std::isnan(offset) ? 0.0f : std::fmax(0.0f, std::fmin(offset, most));
}

} // namespace platform::gui
