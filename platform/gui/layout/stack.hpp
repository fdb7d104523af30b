#pragma once

#include "platform/gui/layout/flex.hpp"
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/widget/fluent.hpp"
#include "platform/gui/widget/parent.hpp"

#include <optional>
#include <vector>

namespace platform::gui {

// Node of layers sharing one origin: the first alone sets the size.
Node stack_layout(const Limits& limits, Length width, Length height, size_t layers,
                  FunctionRef<Node(size_t, const Limits&)> layout_layer);

// Layers drawn bottom to top; events and cursor questions go topmost first.
template <class Msg> class Stack final : public Parent<Msg> {
public:
    Stack() : Parent<Msg>(true) {}

    Stack& push(Element<Msg> e) & {
        this->push_item(std::move(e));
        return *this;
    }
    Stack&& push(Element<Msg> e) && {
        this->push_item(std::move(e));
        return std::move(*this);
    }
    VORLANE_GUI_SETTER(Stack, width, Length, (width_ = value, this->forget_lengths()))
    VORLANE_GUI_SETTER(Stack, height, Length, (height_ = value, this->forget_lengths()))

    // Only the first layer sets the size, so only it can make the stack fill.
    Axes<Length> size() const override {
        return this->cached_lengths([&] {
            return inherit_lengths(width_, height_, children::fill_hints<Msg>(this->items_, 1));
        });
    }
    Node layout(Tree& tree, const TextEngine& text, const Limits& limits) override {
        const auto own = size();
        auto lay = [&](size_t i, const Limits& l) {
            return this->items_[i].layout(tree.children[i], text, l);
        };
        return stack_layout(limits, own.width, own.height, this->items_.size(), lay);
    }
    void hash_layout(const Tree& tree, LayoutHash& h) const override {
        h.length(width_).length(height_);
        this->hash_children(tree, h, this->items_.size());
    }

private:
    std::optional<Length> width_, height_;
};

// Fills its stack layer and places its child, laid out unbounded, at (x, y) inside it.
template <class Msg> class Pin final : public Parent<Msg> {
public:
    explicit Pin(Element<Msg> child) { this->items_.push_back(std::move(child)); }
    VORLANE_GUI_SETTER(Pin, x, float, at_.x = value)
    VORLANE_GUI_SETTER(Pin, y, float, at_.y = value)

    Axes<Length> size() const override { return {Length::fill(), Length::fill()}; }
    Node layout(Tree& tree, const TextEngine& text, const Limits& limits) override {
        Node child = this->items_[0].layout(tree.children[0], text,
                                            Limits({0, 0}, {Limits::inf, Limits::inf}));
        child.move_to(at_);
        std::vector<Node> nodes;
        nodes.push_back(std::move(child));
        return Node::with_children(limits.resolve(Length::fill(), Length::fill(), {}),
                                   std::move(nodes));
    }
    void hash_layout(const Tree& tree, LayoutHash& h) const override {
        h.number(at_.x).number(at_.y);
        this->hash_children(tree, h, 1);
    }

private:
    Point at_;
};

} // namespace platform::gui
