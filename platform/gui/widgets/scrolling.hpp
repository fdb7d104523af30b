#pragma once

#include "platform/gui/event/event.hpp"

namespace platform::gui {

// Logical pixels a wheel event scrolls by; positive moves the view towards the top. A line is
// 40 px, pixels count 1:1.
float wheel_pixels(const mouse::WheelScrolled&);

// An offset kept within [0, content - viewport] (0 when everything fits; NaN reads as 0).
float clamp_scroll(float offset, float content, float viewport);

} // namespace platform::gui
