#pragma once

#include "platform/gui/core/color.hpp"

namespace platform::gui {

// Inherited down the draw.
struct Style {
    Color text_color{0.9f, 0.9f, 0.9f, 1};
};

} // namespace platform::gui
