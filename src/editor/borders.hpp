#pragma once

#include "platform/gui/render/quad.hpp"

namespace vorlane {

// The two borders the styles use: one pixel of a colour, or none (width 0, transparent).
inline platform::gui::Border line_border(platform::gui::Color c, float radius) {
    return {c, 1, radius};
}
inline platform::gui::Border no_border(float radius) {
    return {{0, 0, 0, 0}, 0, radius};
}

} // namespace vorlane
