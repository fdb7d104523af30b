/*
 * Lays out rows and columns with one algorithm in several passes over the children. Rigid children
 * take their main room first, then those that stretch across, and the fill children split what is
 * left by factor. Only then are the final cross size and the positions known. The passes share the
 * remaining room and the running cross size, so their order matters.
 */
#include "platform/gui/layout/flex.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::gui {

namespace {

// Translates between width and height and main and cross, so the algorithm never asks which way it
// runs. For a vertical axis, pack(30, 80) is 80 wide and 30 high.
struct AxisView {
    Axis axis;
    float main(Size s) const { return axis == Axis::Horizontal ? s.width : s.height; }
    float cross(Size s) const { return axis == Axis::Horizontal ? s.height : s.width; }
    Length main(const Axes<Length>& l) const {
        return axis == Axis::Horizontal ? l.width : l.height;
    }
    Length cross(const Axes<Length>& l) const {
        return axis == Axis::Horizontal ? l.height : l.width;
    }
    Size pack(float main, float cross) const {
        return axis == Axis::Horizontal ? Size{main, cross} : Size{cross, main};
    }
    Point point(float main, float cross) const {
        return axis == Axis::Horizontal ? Point{main, cross} : Point{cross, main};
    }
    bool compressed_main(const Limits& l) const {
        return axis == Axis::Horizontal ? l.compressed_x() : l.compressed_y();
    }
    bool compressed_cross(const Limits& l) const {
        return axis == Axis::Horizontal ? l.compressed_y() : l.compressed_x();
    }
    Limits limits(float min_main, float min_cross, float max_main, float max_cross,
                  bool compress_main) const {
        // Earlier children may have used more than the room, leaving it negative; later ones then
        // get a maximum of zero.
        Limits l(pack(min_main, min_cross),
                 pack(std::max(max_main, 0.0f), std::max(max_cross, 0.0f)));
        return axis == Axis::Horizontal ? l.compress_x(compress_main) : l.compress_y(compress_main);
    }
};

// In a row of bounded width and shrink height, a child with fill width is Fill, and one with
// shrink width and fill height is CrossFill. Give the row a bounded, uncompressed fixed height and
// the second becomes Rigid, as the cross size is known beforehand.
enum class Phase : uint8_t { Rigid, Fill, CrossFill };

} // namespace

Node flex(const FlexParams& p, const Limits& limits, size_t n,
          FunctionRef<Axes<Length>(size_t)> size_of,
          FunctionRef<Node(size_t, const Limits&)> layout_child) {
    const AxisView ax{p.axis};
    const Limits own = limits.width(p.width).height(p.height).shrink(p.padding);
    // With no children, n - 1 would wrap around to a huge unsigned value.
    const float spacing = n > 1 ? p.spacing * static_cast<float>(n - 1) : 0;
    float main_room = ax.main(own.max()) - spacing;
    const float cross_room = ax.cross(own.max());
    // Infinite room cannot be divided into shares, so it counts as squeezed and no child becomes
    // Fill.
    const bool squeezed_main = ax.compressed_main(own) || std::isinf(main_room);
    const bool squeezed_cross = ax.compressed_cross(own) ||
                                ax.cross(Axes<Length>{p.width, p.height}).is_shrink() ||
                                std::isinf(cross_room);
    // When squeezed, the cross size grows from zero to the largest child; otherwise it starts at
    // the full room.
    float cross = squeezed_cross ? 0 : cross_room;

    // Worked out again in each step rather than kept: a scratch array would cost an allocation.
    const auto phase = [&](const Axes<Length>& size) {
        const bool fills_main = ax.main(size).fills();
        const bool fills_cross = ax.cross(size).fills();
        if ((!fills_main || squeezed_main) && (!fills_cross || !squeezed_cross))
            return Phase::Rigid;
        return fills_main && !squeezed_main ? Phase::Fill : Phase::CrossFill;
    };
    // Indexed by child, so the passes can fill it out of order while positions still follow child
    // order.
    std::vector<Node> nodes(n);
    uint32_t total_factor = 0;
    for (size_t i = 0; i < n; ++i)
        if (const Axes<Length> size = size_of(i); phase(size) == Phase::Fill)
            total_factor += ax.main(size).fill_factor();

    for (size_t i = 0; i < n; ++i) {
        if (phase(size_of(i)) != Phase::Rigid)
            continue;
        nodes[i] = layout_child(i, ax.limits(0, 0, main_room, cross_room, squeezed_main));
        main_room -= ax.main(nodes[i].size);
        cross = std::max(cross, ax.cross(nodes[i].size));
    }

    // Cross-fill children take their main room before the fill shares are cut (a separator's
    // width must not push the row past its edge); they are stretched to the final cross below.
    const auto layout_cross_fill = [&](size_t i, float room) {
        return layout_child(i, ax.limits(0, cross, room, cross, squeezed_main));
    };
    // Counted in a copy, because a second cross-fill pass has to start again from main_room.
    float cross_fill_room = main_room;
    for (size_t i = 0; i < n; ++i) {
        if (phase(size_of(i)) != Phase::CrossFill)
            continue;
        nodes[i] = layout_cross_fill(i, cross_fill_room);
        cross_fill_room -= ax.main(nodes[i].size);
    }
    const float cross_before_fill = cross;

    const float remaining = squeezed_main ? 0 : std::max(cross_fill_room, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const Axes<Length> size = size_of(i);
        if (phase(size) != Phase::Fill)
            continue;
        // With 300 remaining and factors 1 and 2, the shares are 100 and 200. Each is passed as
        // both minimum and maximum, so the child is offered exactly its share.
        const float share = remaining * static_cast<float>(ax.main(size).fill_factor()) /
                            static_cast<float>(total_factor);
        const bool fills_cross = ax.cross(size).fills();
        // A child filling both axes must not stretch a shrinking row: in 500 of cross room with
        // siblings 40 high, it is offered 40.
        const float max_cross = fills_cross && squeezed_cross ? cross : cross_room;
        nodes[i] = layout_child(i, ax.limits(share, 0, share, max_cross, false));
        cross = std::max(cross, ax.cross(nodes[i].size));
    }

    // A fill child came out larger across than everything before it, so the cross-fill nodes are
    // too short and are laid out again. Exact comparison works because cross is either untouched
    // or replaced.
    if (cross != cross_before_fill) {
        float room = main_room;
        for (size_t i = 0; i < n; ++i) {
            if (phase(size_of(i)) != Phase::CrossFill)
                continue;
            nodes[i] = layout_cross_fill(i, room);
            room -= ax.main(nodes[i].size);
        }
    }

    // Sums the sizes the children really took: 10, 20 and 30 with spacing 5 give 70.
    float walked = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            walked += p.spacing;
        walked += ax.main(nodes[i].size);
    }
    // Padding is already out of own, so this is the content box; it is added back in the returned
    // size.
    const Size inner = own.resolve(p.width, p.height, ax.pack(walked, cross));
    const float inner_cross = ax.cross(inner);
    const Point start{p.padding.left, p.padding.top};
    float cursor = ax.main(Size{start.x, start.y});
    const float cross_start = ax.cross(Size{start.x, start.y});
    for (size_t i = 0; i < n; ++i) {
        const float offset = align_offset(p.cross_align, inner_cross, ax.cross(nodes[i].size));
        nodes[i].move_to(ax.point(cursor, cross_start + offset));
        cursor += ax.main(nodes[i].size) + p.spacing;
    }
    return Node::with_children(
        {inner.width + p.padding.horizontal(), inner.height + p.padding.vertical()},
        std::move(nodes));
}

Axes<Length> inherit_lengths(std::optional<Length> width, std::optional<Length> height,
                             Axes<bool> children_fill) {
    // Consulted only for an axis without an explicit length.
    const auto inherited = [](bool fills) { return fills ? Length::fill() : Length::shrink(); };
    return {width ? *width : inherited(children_fill.width),
            height ? *height : inherited(children_fill.height)};
}

} // namespace platform::gui
