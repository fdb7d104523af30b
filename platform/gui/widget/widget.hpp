#pragma once

#include "platform/gui/core/length.hpp"
#include "platform/gui/core/limits.hpp"
#include "platform/gui/core/node.hpp"
#include "platform/gui/event/cursor.hpp"
#include "platform/gui/event/event.hpp"
#include "platform/gui/widget/draw_hash.hpp"
#include "platform/gui/widget/layout_hash.hpp"
#include "platform/gui/widget/operation.hpp"
#include "platform/gui/widget/overlay.hpp"
#include "platform/gui/widget/shell.hpp"
#include "platform/gui/widget/style.hpp"
#include "platform/gui/widget/tree.hpp"

#include <any>
#include <cstddef>
#include <memory>
#include <vector>

namespace platform::gui {

class Renderer;
class TextEngine;

template <class Msg> struct DiffContext {
    Shell<Msg>& drops; // where dropped widgets publish
    NodeIds& ids;
};

// The custom-widget interface. A widget is a record rebuilt by every view; what must survive a
// pass lives in its Tree.
template <class Msg> class Widget {
public:
    virtual ~Widget() = default;
    virtual Axes<Length> size() const = 0;
    virtual Axes<Length> size_hint() const { return size(); } // read by parents for inheritance
    virtual Node layout(Tree&, const TextEngine&, const Limits&) = 0;
    // Folds what layout() and size() read besides the limits, children through their elements.
    // Without it a tree is laid out on every pass.
    virtual void hash_layout(const Tree&, LayoutHash& h) const { h.opt_out(); }
    virtual void draw(const Tree&, Renderer&, const Style&, Layout, Cursor,
                      const Rect& viewport) const = 0;
    // Folds what draw() reads besides the bounds, style and viewport (the element folds those),
    // children through their elements with what draw() hands them. Without it the subtree is
    // recorded on every pass.
    virtual void hash_draw(const Tree&, DrawHash& h, const Style&, Layout, Cursor,
                           const Rect& /*viewport*/) const {
        h.opt_out();
    }
    virtual Tag tag() const { return Tag::stateless(); }
    virtual std::any state() const { return {}; }
    virtual uint64_t key() const { return 0; }                // optional identity; 0 = none
    virtual std::vector<Tree> children() const { return {}; } // fresh child trees
    virtual void diff(Tree&, Widget* /*previous*/, DiffContext<Msg>&) {}
    virtual Widget* child_widget(size_t) { return nullptr; } // same-Msg children, for drops
    virtual void update(Tree&, const Event&, Layout, Cursor, Shell<Msg>&,
                        const Rect& /*viewport*/) {}
    virtual Interaction mouse_interaction(const Tree&, Layout, Cursor, const Rect&) const {
        return Interaction::None;
    }
    virtual void operate(Tree&, Layout, Operation&) {}
    virtual std::unique_ptr<Overlay<Msg>> overlay(Tree&, Layout, const TextEngine&, Vector) {
        return nullptr;
    }
    // The state is being discarded: close whatever is open (a gesture, a hover, a held note).
    virtual void dropped(Tree& t, Shell<Msg>& s) {
        for (size_t i = 0; i < t.children.size(); ++i)
            if (auto* c = child_widget(i))
                c->dropped(t.children[i], s);
    }
    virtual bool transparent() const { return false; } // Map: no own damage group
};

template <class Msg> Tree Tree::fresh(const Widget<Msg>& w) {
    Tree t;
    t.tag = w.tag();
    t.key = w.key();
    t.state = w.state();
    t.children = w.children();
    return t;
}

template <class Msg> Tree Tree::create(const Widget<Msg>& w, NodeIds& ids) {
    Tree t = fresh(w);
    t.assign_ids(ids);
    return t;
}

// Keeps the node when tag and key match and lets the widget reconcile its children; otherwise the
// previous widget closes what it had open and the node starts afresh with a new id.
template <class Msg>
void reconcile(Tree& tree, Widget<Msg>& next, Widget<Msg>* previous, DiffContext<Msg>& cx) {
    if (tree.tag == next.tag() && tree.key == next.key()) {
        next.diff(tree, previous, cx);
        return;
    }
    if (previous)
        previous->dropped(tree, cx.drops);
    tree = Tree::create(next, cx.ids);
}

} // namespace platform::gui
