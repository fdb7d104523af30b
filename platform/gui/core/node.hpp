#pragma once

#include "platform/gui/core/geometry.hpp"

#include <cstddef>
#include <vector>

namespace platform::gui {

// The result of layout; the position is relative to the parent.
struct Node {
    Point position;
    Size size;
    std::vector<Node> children;

    static Node leaf(Size size) { return {{}, size, {}}; }
    static Node with_children(Size size, std::vector<Node> children) {
        return {{}, size, std::move(children)};
    }
    void move_to(Point p) { position = p; }
    // Offsets the current position inside `space` (Start leaves it).
    void align(Align x, Align y, Size space);
    bool operator==(const Node&) const = default;
};

// A cheap view of a node that accumulates absolute positions.
class Layout {
public:
    explicit Layout(const Node& node, Vector offset = {}) : node_(&node), offset_(offset) {}
    Rect bounds() const { return {node_->position + offset_, node_->size}; }
    size_t child_count() const { return node_->children.size(); }
    Layout child(size_t i) const {
        const Rect b = bounds();
        return Layout(node_->children[i], {b.x, b.y});
    }
    const Node& node() const { return *node_; }

private:
    const Node* node_;
    Vector offset_;
};

} // namespace platform::gui
