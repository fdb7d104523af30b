/*
 * Makes several overlays act as one by pairing item i with child i of the group's layout. The
 * layout step builds those child nodes in item order, and drawing, events and cursor queries later
 * index by the same position, so a layout must come from this same set of items. Drawing runs from
 * first to last, which leaves the last item on top, so events and the cursor shape start from the
 * last.
 */
#pragma once

#include "platform/gui/widget/overlay.hpp"

#include <memory>
#include <vector>

namespace platform::gui {

// Several overlays collected from one container, in tree order; events go topmost first.
template <class Msg> class OverlayGroup final : public Overlay<Msg> {
public:
    static std::unique_ptr<Overlay<Msg>> of(std::vector<std::unique_ptr<Overlay<Msg>>> items) {
        if (items.empty())
            return nullptr;
        // A lone overlay is returned unwrapped, so its layout has no group level around it.
        if (items.size() == 1)
            return std::move(items.front());
        auto g = std::make_unique<OverlayGroup>();
        g->items_ = std::move(items);
        return g;
    }

    Node layout(const TextEngine& text, Size window) override {
        std::vector<Node> nodes;
        for (auto& o : items_)
            nodes.push_back(o->layout(text, window));
        // The group's node spans the whole window, so its bounds can't tell whether the cursor is
        // over an item; is_over asks each one instead.
        return Node::with_children(window, std::move(nodes));
    }
    void draw(Renderer& r, const Style& s, Layout l, Cursor c) const override {
        for (size_t i = 0; i < items_.size(); ++i)
            items_[i]->draw(r, s, l.child(i), c);
    }
    void update(const Event& e, Layout l, Cursor c, Shell<Msg>& shell) override {
        const bool broadcast = is_broadcast(e);
        // The test comes before the decrement: 3 items give k = 2, 1, 0.
        for (size_t k = items_.size(); k-- > 0;) {
            items_[k]->update(e, l.child(k), c, shell);
            // A broadcast event still reaches the items below one that captured it.
            if (!broadcast && shell.is_event_captured())
                return;
        }
    }
    void draw_grouped(Renderer& r, const Style& s, Layout l, Cursor c) const override {
        for (size_t i = 0; i < items_.size(); ++i)
            items_[i]->draw_grouped(r, s, l.child(i), c);
    }
    Interaction mouse_interaction(Layout l, Cursor c) const override {
        for (size_t k = items_.size(); k-- > 0;)
            if (auto i = items_[k]->mouse_interaction(l.child(k), c); i != Interaction::None)
                return i;
        return Interaction::None;
    }
    bool interactive() const override {
        for (const auto& o : items_)
            if (o->interactive())
                return true;
        return false;
    }
    bool is_over(Layout l, Cursor c) const override {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i]->is_over(l.child(i), c))
                return true;
        return false;
    }

private:
    std::vector<std::unique_ptr<Overlay<Msg>>> items_;
};

} // namespace platform::gui
