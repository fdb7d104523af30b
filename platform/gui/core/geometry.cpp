/*
 * Hit testing, centring and insetting for rectangles. Padding larger than the rectangle leaves
 * zero size, while the origin still moves by the full left and top padding.
 */
#include "platform/gui/core/geometry.hpp"

#include <algorithm>

namespace platform::gui {

bool Rect::contains(Point p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
}

Point Rect::center() const {
    return {x + width / 2, y + height / 2};
}

Rect Rect::shrink(const Padding& p) const {
    return {x + p.left, y + p.top, std::max(0.0f, width - p.horizontal()),
            std::max(0.0f, height - p.vertical())};
}

} // namespace platform::gui
