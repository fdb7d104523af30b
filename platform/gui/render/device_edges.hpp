#pragma once

#include "platform/gui/core/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace platform::gui {

inline double snap(double v) {
    return std::floor(v + 0.5);
}

struct Edges {
    double l, t, r, b;
};

// The origin is rounded to the device grid and the size to whole pixels (at least one), so equal
// quads, a 1-px rule among them, keep one thickness wherever they fall.
inline Edges device_edges(const Rect& bounds, double s, bool snapped) {
    if (!snapped)
        return {bounds.x * s, bounds.y * s, (bounds.x + bounds.width) * s,
                (bounds.y + bounds.height) * s};
    const double l = snap(bounds.x * s), t = snap(bounds.y * s);
    return {l, t, l + std::max(1.0, snap(bounds.width * s)),
            t + std::max(1.0, snap(bounds.height * s))};
}

} // namespace platform::gui
