#pragma once

#include "platform/gui/core/function_ref.hpp"
#include "platform/gui/core/length.hpp"
#include "platform/gui/core/limits.hpp"
#include "platform/gui/core/node.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::gui {

enum class Axis : uint8_t { Horizontal, Vertical }; // a row's main axis, a column's

struct FlexParams {
    Axis axis = Axis::Horizontal;
    Length width = Length::shrink(), height = Length::shrink();
    Padding padding;
    float spacing = 0;
    Align cross_align = Align::Start;
};

// The one layout of rows and columns over `n` children: `size_of(i)` gives child i's lengths,
// `layout_child(i, l)` lays child i out within l.
Node flex(const FlexParams&, const Limits&, size_t n, FunctionRef<Axes<Length>(size_t)> size_of,
          FunctionRef<Node(size_t, const Limits&)> layout_child);

// Length inheritance: an axis without an explicit length fills when any child fills it.
Axes<Length> inherit_lengths(std::optional<Length> width, std::optional<Length> height,
                             Axes<bool> children_fill);

} // namespace platform::gui
