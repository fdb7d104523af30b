/*
 * Plain values that say how a path is stroked or filled: caps, joins, the fill rule, and a colour
 * and width with an optional dash of up to four segments, compared member by member.
 */
#pragma once

#include "platform/gui/core/color.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace platform::gui {

enum class LineCap : uint8_t { Butt, Round, Square };
enum class LineJoin : uint8_t { Miter, Round, Bevel };
enum class FillRule : uint8_t { NonZero, EvenOdd };

struct Dash {
    std::array<float, 4> segments{};
    uint8_t count = 0;
    float offset = 0;
    bool operator==(const Dash&) const = default;
};

struct Stroke {
    Color color{};
    float width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    std::optional<Dash> dash{};
    bool operator==(const Stroke&) const = default;
};

} // namespace platform::gui
