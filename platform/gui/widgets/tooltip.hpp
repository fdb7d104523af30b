#pragma once

#include "platform/gui/widget/fluent.hpp"
#include "platform/gui/widgets/wrapper.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::gui {

enum class TooltipPosition : uint8_t { Top, Bottom, Left, Right, FollowCursor };

struct TooltipState {
    bool over = false, held = false, shown = false;
    Point cursor;
};
// Shown while the cursor is over the content and no button is held; a change re-collects the
// overlays (and a moving cursor does, when the tip follows it).
void update_tooltip(TooltipState&, const Event&, const Rect& content, Cursor, bool follows,
                    ShellFlags&);

struct TooltipPlacement {
    TooltipPosition position = TooltipPosition::Top;
    float gap = 4;
    Padding padding{0};
    bool snap_within_viewport = true;
};
// Where the tip's box (its size with padding) goes in the window.
Point place_tooltip(const TooltipPlacement&, const Rect& content, Size tip, Point cursor,
                    Size window);

template <class Msg> class TooltipOverlay final : public Overlay<Msg> {
public:
    TooltipOverlay(Element<Msg>& tip, Tree& tree, const TooltipPlacement& placement, Rect content,
                   Point cursor)
        : tip_(tip), tree_(tree), placement_(placement), content_(content), cursor_(cursor) {}

    Node layout(const TextEngine& text, Size window) override {
        const Padding& p = placement_.padding;
        Node inner = tip_.layout(tree_, text, Limits({0, 0}, window).shrink(p).loose());
        inner.move_to({p.left, p.top});
        const Size box{inner.size.width + p.horizontal(), inner.size.height + p.vertical()};
        std::vector<Node> nodes;
        nodes.push_back(std::move(inner));
        Node node = Node::with_children(box, std::move(nodes));
        node.move_to(place_tooltip(placement_, content_, box, cursor_, window));
        return node;
    }
    void draw(Renderer& r, const Style& s, Layout l, Cursor) const override {
        tip_.draw(tree_, r, s, l.child(0), Cursor::unavailable(), l.bounds());
    }
    bool interactive() const override { return false; }

private:
    Element<Msg>& tip_;
    Tree& tree_;
    const TooltipPlacement& placement_;
    Rect content_;
    Point cursor_;
};

// A tip shown beside its content while the pointer rests on it: a non-interactive overlay,
// centred on the content, moved back inside the window. The tip is built only while it shows (a
// view holds many tips, nearly all hidden): the state's change asks for a rebuild, and the
// rebuilt tooltip builds its tip when it is reconciled.
template <class Msg> class Tooltip final : public Wrapper<Msg> {
public:
    using TipBuilder = std::function<Element<Msg>()>;

    Tooltip(Element<Msg> content, TipBuilder tip, TooltipPosition position)
        : Wrapper<Msg>(std::move(content), 2), tip_(std::move(tip)) {
        placement_.position = position;
    }

    VORLANE_GUI_SETTER(Tooltip, gap, float, placement_.gap = value)
    VORLANE_GUI_SETTER(Tooltip, padding, Padding, placement_.padding = value)
    VORLANE_GUI_SETTER(Tooltip, snap_within_viewport, bool, placement_.snap_within_viewport = value)

    Tag tag() const override { return Tag::of<TooltipState>(); }
    std::any state() const override { return TooltipState{}; }
    // The tip's tree is made, kept or dropped with the tip, as the second child.
    void diff(Tree& tree, Widget<Msg>* previous, DiffContext<Msg>& cx) override {
        if (tree.get<TooltipState>().shown && this->items_.size() == 1)
            this->items_.push_back(tip_());
        Wrapper<Msg>::diff(tree, previous, cx);
    }
    void update(Tree& tree, const Event& e, Layout l, Cursor c, Shell<Msg>& shell,
                const Rect& vp) override {
        Wrapper<Msg>::update(tree, e, l, c, shell, vp);
        update_tooltip(tree.get<TooltipState>(), e, l.bounds(), c,
                       placement_.position == TooltipPosition::FollowCursor, shell.flags());
    }
    std::unique_ptr<Overlay<Msg>> overlay(Tree& tree, Layout l, const TextEngine& text,
                                          Vector translation) override {
        std::vector<std::unique_ptr<Overlay<Msg>>> found;
        if (auto inner = Wrapper<Msg>::overlay(tree, l, text, translation))
            found.push_back(std::move(inner));
        const auto& state = tree.get<TooltipState>();
        if (state.shown && this->items_.size() > 1) {
            const Rect b = l.bounds();
            found.push_back(std::make_unique<TooltipOverlay<Msg>>(
                this->items_[1], tree.children[1], placement_,
                Rect{b.position() + translation, b.size()}, state.cursor + translation));
        }
        return OverlayGroup<Msg>::of(std::move(found));
    }

private:
    TipBuilder tip_;
    TooltipPlacement placement_;
};

} // namespace platform::gui
