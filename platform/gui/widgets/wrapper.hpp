#pragma once

#include "platform/gui/widget/parent.hpp"

#include <cstddef>
#include <vector>

namespace platform::gui {

// A widget around one content element that takes the content's lengths and bounds: only the
// first item is laid out, so further items (a tooltip's tip) stay out of the base walks.
template <class Msg> class Wrapper : public Parent<Msg> {
public:
    Axes<Length> size() const override { return this->items_[0].widget().size(); }
    Axes<Length> size_hint() const override { return this->items_[0].widget().size_hint(); }
    Node layout(Tree& tree, const TextEngine& text, const Limits& limits) override {
        Node content = this->items_[0].layout(tree.children[0], text, limits);
        const Size size = content.size;
        std::vector<Node> nodes;
        nodes.push_back(std::move(content));
        return Node::with_children(size, std::move(nodes));
    }
    void hash_layout(const Tree& tree, LayoutHash& h) const override {
        this->hash_children(tree, h, 1);
    }

protected:
    Wrapper() = default; // the subclass pushes the content before anything reads it
    // `items`: room for the content and what a subclass adds after it, made once.
    explicit Wrapper(Element<Msg> content, size_t items = 1) {
        this->items_.reserve(items);
        this->items_.push_back(std::move(content));
    }
};

} // namespace platform::gui
