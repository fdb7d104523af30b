#pragma once

#include "platform/gui/core/geometry.hpp"

namespace velmik {

// The last pointer position of a knob or slider drag.
struct DragPosition {
    float x = 0, y = 0;
};

// The movement since the last call, which becomes the new last position.
inline platform::gui::Vector track_pointer_delta(DragPosition& last, float x, float y) {
    const platform::gui::Vector delta{x - last.x, y - last.y};
    last = {x, y};
    return delta;
}

} // namespace velmik
