#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/core/geometry.hpp"

#include <array>
#include <cstdint>
#include <variant>

namespace platform::gui {

struct Radius {
    float tl = 0, tr = 0, br = 0, bl = 0;
    constexpr Radius() = default;
    constexpr Radius(float all)
        : tl(all), tr(all), br(all), bl(all) {} // NOLINT: implicit by design
    constexpr Radius(float tl_, float tr_, float br_, float bl_)
        : tl(tl_), tr(tr_), br(br_), bl(bl_) {}
    bool operator==(const Radius&) const = default;
};

// Painted inside the bounds, over the background.
struct Border {
    Color color{0, 0, 0, 0};
    float width = 0;
    Radius radius{};
    bool operator==(const Border&) const = default;
};

struct ColorStop {
    float offset = 0;
    Color color{};
    bool operator==(const ColorStop&) const = default;
};

// Direction (sin angle, -cos angle) in y-down space: 0 points up, pi runs top to bottom. The stops
// run across the quad along that direction, edge to edge.
struct Linear {
    float angle = 0;
    std::array<ColorStop, 8> stops{};
    uint8_t count = 0;

    Linear& add_stop(float offset, Color color); // beyond eight stops, ignored
    bool operator==(const Linear&) const = default;
};

using Background = std::variant<Color, Linear>;

// Radii are clamped to half the shorter side. With snap, the rasteriser rounds the edges to device
// pixels (keeping at least one); the recorded quad keeps the caller's numbers.
struct Quad {
    Rect bounds{};
    Border border{};
    bool snap = true;
    bool operator==(const Quad&) const = default;
};

} // namespace platform::gui
