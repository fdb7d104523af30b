/*
 * Passes each widget operation on from a container to its children, pairing element, tree and
 * layout by index. The trees come from trees() or diff(), and one of them must have run for the
 * current items before the other walks, which index tree.children without a check. Those walks
 * stop at the shorter of the item list and the layout, so items without a layout are skipped.
 * Drawing goes first to last, which makes the last child the topmost, and the hit test for the
 * mouse goes the other way.
 */
#pragma once

#include "platform/gui/widget/element.hpp"
#include "platform/gui/widget/overlay_group.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace platform::gui {

// What every container does with its children. Containers hold children in a vector and lay
// them out as node.children in the same order.
namespace children {

template <class Msg> std::vector<Tree> trees(std::span<const Element<Msg>> items) {
    std::vector<Tree> out;
    out.reserve(items.size());
    for (const auto& e : items)
        out.push_back(Tree::fresh(e.widget()));
    return out;
}

// Whether any of the first `count` children fills each axis, by `size_hint()` (inheritance).
template <class Msg> Axes<bool> fill_hints(std::span<const Element<Msg>> items, size_t count) {
    Axes<bool> fills{false, false};
    // A count beyond the items is clamped, and no items give false on both axes.
    for (size_t i = 0; i < std::min(count, items.size()); ++i) {
        const Axes<Length> hint = items[i].widget().size_hint();
        fills.width = fills.width || hint.width.fills();
        fills.height = fills.height || hint.height.fills();
    }
    return fills;
}

// By position: the common prefix is reconciled, trees past the new count are dropped through
// the previous children, new children get fresh trees.
template <class Msg>
void diff(Tree& tree, std::span<Element<Msg>> items, Widget<Msg>* previous, DiffContext<Msg>& cx) {
    // From five trees to three items, 0 to 2 are reconciled and 3 and 4 dropped; from two to four,
    // 0 and 1 are reconciled and 2 and 3 created.
    const size_t common = std::min(tree.children.size(), items.size());
    for (size_t i = 0; i < common; ++i)
        reconcile(tree.children[i], items[i].widget(),
                  previous ? previous->child_widget(i) : nullptr, cx);
    // Must come before the resize, which destroys these trees: the previous widget still needs its
    // state here. Without a previous widget no drop is reported.
    for (size_t i = items.size(); i < tree.children.size(); ++i)
        if (auto* old = previous ? previous->child_widget(i) : nullptr)
            old->dropped(tree.children[i], cx.drops);
    tree.children.resize(common);
    for (size_t i = common; i < items.size(); ++i)
        tree.children.push_back(Tree::create(items[i].widget(), cx.ids));
}

// Children first in the given order; after a capture the walk stops, except for broadcasts.
template <class Msg>
void update(Tree& tree, std::span<Element<Msg>> items, const Event& event, Layout layout,
            Cursor cursor, Shell<Msg>& shell, const Rect& viewport, bool topmost_first = false) {
    const bool broadcast = is_broadcast(event);
    const size_t n = std::min(items.size(), layout.child_count());
    for (size_t k = 0; k < n; ++k) {
        // With three children, topmost_first visits 2, 1, 0.
        const size_t i = topmost_first ? n - 1 - k : k;
        items[i].widget().update(tree.children[i], event, layout.child(i), cursor, shell, viewport);
        // A capture made before this call also ends the walk, but only after the first child has
        // seen the event.
        if (!broadcast && shell.is_event_captured())
            return;
    }
}

template <class Msg>
void draw(const Tree& tree, std::span<const Element<Msg>> items, Renderer& r, const Style& style,
          Layout layout, Cursor cursor, const Rect& viewport) {
    const size_t n = std::min(items.size(), layout.child_count());
    for (size_t i = 0; i < n; ++i)
        items[i].draw(tree.children[i], r, style, layout.child(i), cursor, viewport);
}

template <class Msg>
Interaction mouse_interaction(const Tree& tree, std::span<const Element<Msg>> items, Layout layout,
                              Cursor cursor, const Rect& viewport) {
    const size_t n = std::min(items.size(), layout.child_count());
    for (size_t k = 0; k < n; ++k) {
        const size_t i = n - 1 - k; // topmost first
        const auto kind = items[i].widget().mouse_interaction(tree.children[i], layout.child(i),
                                                              cursor, viewport);
        // The first child from the top that reports an interaction hides those beneath it; None
        // lets the search go on.
        if (kind != Interaction::None)
            return kind;
    }
    return Interaction::None;
}

template <class Msg>
void operate(Tree& tree, std::span<Element<Msg>> items, Layout layout, Operation& op) {
    const size_t n = std::min(items.size(), layout.child_count());
    for (size_t i = 0; i < n; ++i)
        items[i].widget().operate(tree.children[i], layout.child(i), op);
}

template <class Msg>
std::unique_ptr<Overlay<Msg>> overlay(Tree& tree, std::span<Element<Msg>> items, Layout layout,
                                      const TextEngine& text, Vector translation) {
    // Children without an overlay add nothing, so the group receives only non-null overlays, in
    // child order.
    std::vector<std::unique_ptr<Overlay<Msg>>> found;
    const size_t n = std::min(items.size(), layout.child_count());
    for (size_t i = 0; i < n; ++i)
        if (auto o =
                items[i].widget().overlay(tree.children[i], layout.child(i), text, translation))
            found.push_back(std::move(o));
    return OverlayGroup<Msg>::of(std::move(found));
}

// Gives a borrowed pointer, or null past the end, so callers can probe an index without knowing
// the count.
template <class Msg> Widget<Msg>* widget_at(std::span<Element<Msg>> items, size_t i) {
    return i < items.size() ? &items[i].widget() : nullptr;
}

} // namespace children
} // namespace platform::gui
