/*
 * Places one child inside padding and alignment, and paints the quad behind it. The child is laid
 * out before the box is resolved, since a shrinking box takes its size from the child.
 */
#include "platform/gui/layout/container.hpp"

namespace platform::gui {

Node container_layout(const Limits& limits, Length width, Length height, float max_width,
                      float max_height, const Padding& padding, Align align_x, Align align_y,
                      FunctionRef<Node(const Limits&)> layout_content) {
    // Padding comes off last, so the maxima bound the outer box: 100 with 10 on either side leaves
    // 80 for content.
    const Limits own = limits.max_width(max_width)
                           .max_height(max_height)
                           .width(width)
                           .height(height)
                           .shrink(padding);
    Node content = layout_content(own.loose());
    const Size inner = own.resolve(width, height, content.size);
    content.move_to({padding.left, padding.top});
    content.align(align_x, align_y, inner);
    std::vector<Node> children;
    children.push_back(std::move(content));
    return Node::with_children(
        {inner.width + padding.horizontal(), inner.height + padding.vertical()},
        std::move(children));
}

void draw_container_background(Renderer& r, const Rect& bounds, const ContainerStyle& style) {
    // A border without a background still needs the quad, over a transparent fill.
    if (!style.background && !(style.border.width > 0))
        return;
    r.fill_quad(Quad{bounds, style.border},
                style.background ? *style.background : Background{Color{0, 0, 0, 0}});
}

} // namespace platform::gui
