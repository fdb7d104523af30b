#pragma once

#include "platform/gui/render/renderer.hpp"
#include "platform/gui/widget/children.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace platform::gui {

// A widget with same-Msg children laid out as node.children in order: reconciliation, drops,
// events, cursor, operations and overlays all go to the children.
template <class Msg> class Parent : public Widget<Msg> {
public:
    std::vector<Tree> children() const override { return children::trees<Msg>(items_); }
    void diff(Tree& t, Widget<Msg>* previous, DiffContext<Msg>& cx) override {
        children::diff<Msg>(t, items_, previous, cx);
    }
    Widget<Msg>* child_widget(size_t i) override { return children::widget_at<Msg>(items_, i); }
    void draw(const Tree& tree, Renderer& r, const Style& s, Layout l, Cursor c,
              const Rect& vp) const override {
        children::draw<Msg>(tree, items_, r, s, l, c, vp);
    }
    // What draw() above reads; a parent that draws otherwise folds otherwise.
    void hash_draw(const Tree& tree, DrawHash& h, const Style& s, Layout l, Cursor c,
                   const Rect& vp) const override {
        hash_children_drawn(tree, h, s, l, c, vp, false);
    }
    void update(Tree& t, const Event& e, Layout l, Cursor c, Shell<Msg>& shell,
                const Rect& vp) override {
        children::update<Msg>(t, items_, e, l, c, shell, vp, topmost_first_);
    }
    Interaction mouse_interaction(const Tree& t, Layout l, Cursor c,
                                  const Rect& vp) const override {
        return children::mouse_interaction<Msg>(t, items_, l, c, vp);
    }
    void operate(Tree& t, Layout l, Operation& op) override {
        children::operate<Msg>(t, items_, l, op);
    }
    std::unique_ptr<Overlay<Msg>> overlay(Tree& t, Layout l, const TextEngine& text,
                                          Vector translation) override {
        return children::overlay<Msg>(t, items_, l, text, translation);
    }

protected:
    Parent() = default;

    // The children, clipped to the bounds when asked (a clip also narrows their viewport).
    void draw_children(const Tree& tree, Renderer& r, const Style& s, Layout l, Cursor c,
                       const Rect& vp, bool clip) const {
        if (!clip)
            return children::draw<Msg>(tree, items_, r, s, l, c, vp);
        r.push_clip(l.bounds());
        children::draw<Msg>(tree, items_, r, s, l, c, l.bounds().intersect(vp));
        r.pop_clip();
    }

    // The children as draw_children hands them out.
    void hash_children_drawn(const Tree& tree, DrawHash& h, const Style& s, Layout l, Cursor c,
                             const Rect& vp, bool clip) const {
        const Rect inner = clip ? l.bounds().intersect(vp) : vp;
        const size_t n = std::min(items_.size(), l.child_count());
        h.flag(clip).word(n);
        for (size_t i = 0; i < n; ++i)
            items_[i].hash_draw(tree.children[i], h, s, l.child(i), c, inner);
    }

    explicit Parent(bool topmost_first) : topmost_first_(topmost_first) {}

    // The first `count` children, those the layout reads.
    void hash_children(const Tree& tree, LayoutHash& h, size_t count) const {
        h.word(count);
        for (size_t i = 0; i < count; ++i)
            items_[i].hash_layout(tree.children[i], h);
    }

    // Lengths that depend on the children, worked out once per element: every parent asks
    // while laying out, so each level would otherwise walk its whole subtree again. Whatever
    // changes the lengths or the children forgets them.
    template <class F> Axes<Length> cached_lengths(F&& work_out) const {
        if (!lengths_)
            lengths_ = work_out();
        return *lengths_;
    }
    void push_item(Element<Msg> e) {
        items_.push_back(std::move(e));
        lengths_.reset();
    }
    void forget_lengths() { lengths_.reset(); }

    using Items = std::vector<Element<Msg>, PassAllocator<Element<Msg>>>;
    Items items_;
    bool topmost_first_ = false; // stacks: the top layer sees events first

private:
    mutable std::optional<Axes<Length>> lengths_;
};

} // namespace platform::gui
