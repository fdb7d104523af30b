/*
 * Lays layers over one another: the first is measured in the caller's limits and settles the size,
 * and the others may take anything from zero up to it.
 */
#include "platform/gui/layout/stack.hpp"

namespace platform::gui {

Node stack_layout(const Limits& limits, Length width, Length height, size_t layers,
                  FunctionRef<Node(size_t, const Limits&)> layout_layer) {
    const Limits own = limits.width(width).height(height);
    std::vector<Node> nodes;
    nodes.reserve(layers);
    // Without layers there is no nodes[0] to measure.
    if (layers == 0)
        return Node::leaf(own.resolve(width, height, {}));
    nodes.push_back(layout_layer(0, own));
    const Size size = own.resolve(width, height, nodes[0].size);
    for (size_t i = 1; i < layers; ++i)
        nodes.push_back(layout_layer(i, Limits({0, 0}, size)));
    return Node::with_children(size, std::move(nodes));
}

} // namespace platform::gui
