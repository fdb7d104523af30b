#include "platform/gui/core/geometry.hpp"

#include <algorithm>

namespace platform::gui {

bool Rect::contains(Point p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
}

Point Rect::center() const {
    return {x + width / 2, y + height / 2};
}

Rect Rect::intersect(const Rect& other) const {
    const float left = std::max(x, other.x);
    const float top = std::max(y, other.y);
    const float r = std::min(right(), other.right());
    const float b = std::min(bottom(), other.bottom());
    return {left, top, std::max(0.0f, r - left), std::max(0.0f, b - top)};
}

Rect Rect::unite(const Rect& other) const {
    if (other.empty())
        return *this;
    if (empty())
        return other;
    const float left = std::min(x, other.x);
    const float top = std::min(y, other.y);
    return {left, top, std::max(right(), other.right()) - left,
            std::max(bottom(), other.bottom()) - top};
}

Rect Rect::expand(float amount) const {
    return {x - amount, y - amount, width + 2 * amount, height + 2 * amount};
}

Rect Rect::shrink(const Padding& p) const {
    return {x + p.left, y + p.top, std::max(0.0f, width - p.horizontal()),
            std::max(0.0f, height - p.vertical())};
}

} // namespace platform::gui
