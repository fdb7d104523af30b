#pragma once

#include "platform/gui/render/renderer.hpp"
#include "platform/gui/widget/fluent.hpp"
#include "platform/gui/widget/parent.hpp"

#include <optional>

namespace platform::gui {

struct ScrollableState {
    float offset = 0; // content pixels above the viewport
    float content_height = 0, viewport_height = 0;
    std::optional<float> grab; // while the thumb is dragged: the pointer's height on it
};

// The thumb on the right edge; none while everything fits.
std::optional<Rect> scrollbar_thumb(const ScrollableState&, const Rect& bounds, float width);
// Thumb drags and presses on the rail; true when the event was the scrollbar's.
bool update_scrollbar(ScrollableState&, const Event&, const Rect& bounds, Cursor, float width,
                      ShellFlags&);
// The wheel, when nothing inside took it and the content can scroll.
void update_scroll_wheel(ScrollableState&, const Event&, const Rect& bounds, Cursor, ShellFlags&);
Node scrollable_layout(ScrollableState&, Length width, Length height, const Limits&,
                       FunctionRef<Node(const Limits&)> layout_content);
void draw_scrollbar(Renderer&, const ScrollableState&, const Rect& bounds, float width);

// A vertical viewport on content of any height. The content sees the cursor in its own
// (unscrolled) coordinates, and no cursor outside the viewport; its drawing is clipped.
template <class Msg> class Scrollable final : public Parent<Msg> {
public:
    explicit Scrollable(Element<Msg> content) { this->items_.push_back(std::move(content)); }

    VORLANE_GUI_SETTER(Scrollable, width, Length, width_ = value)
    VORLANE_GUI_SETTER(Scrollable, height, Length, height_ = value)
    VORLANE_GUI_SETTER(Scrollable, scrollbar_width, float, bar_width_ = value)

    Tag tag() const override { return Tag::of<ScrollableState>(); }
    std::any state() const override { return ScrollableState{}; }
    Axes<Length> size() const override { return {width_, height_}; }
    Node layout(Tree& tree, const TextEngine& text, const Limits& limits) override {
        auto lay = [&](const Limits& l) {
            return this->items_[0].layout(tree.children[0], text, l);
        };
        return scrollable_layout(tree.get<ScrollableState>(), width_, height_, limits, lay);
    }
    // The heights the layout keeps in the state follow from these; the offset, clamped to them
    // there, is clamped to them by every scroll too.
    void hash_layout(const Tree& tree, LayoutHash& h) const override {
        h.length(width_).length(height_);
        this->hash_children(tree, h, 1);
    }
    void draw(const Tree& tree, Renderer& r, const Style& s, Layout l, Cursor c,
              const Rect& vp) const override {
        const auto& state = tree.get<ScrollableState>();
        const Rect b = l.bounds();
        r.with_clip(b, [&] {
            r.with_translation({0, -state.offset}, [&] {
                Parent<Msg>::draw(tree, r, s, l, content_cursor(state, b, c),
                                  content_viewport(state, b, vp));
            });
        });
        draw_scrollbar(r, state, b, bar_width_);
    }
    // Its content is kept where it is scrolled to, by the translation; the bar is redrawn.
    void hash_draw(const Tree&, DrawHash& h, const Style&, Layout, Cursor,
                   const Rect&) const override {
        h.opt_out();
    }
    void update(Tree& tree, const Event& e, Layout l, Cursor c, Shell<Msg>& shell,
                const Rect& vp) override {
        auto& state = tree.get<ScrollableState>();
        const Rect b = l.bounds();
        if (!is_broadcast(e) && update_scrollbar(state, e, b, c, bar_width_, shell.flags()))
            return;
        Parent<Msg>::update(tree, e, l, content_cursor(state, b, c), shell,
                            content_viewport(state, b, vp));
        if (!shell.is_event_captured())
            update_scroll_wheel(state, e, b, c, shell.flags());
    }
    Interaction mouse_interaction(const Tree& tree, Layout l, Cursor c,
                                  const Rect& vp) const override {
        const auto& state = tree.get<ScrollableState>();
        if (state.grab)
            return Interaction::None;
        const Rect b = l.bounds();
        return Parent<Msg>::mouse_interaction(tree, l, content_cursor(state, b, c),
                                              content_viewport(state, b, vp));
    }
    std::unique_ptr<Overlay<Msg>> overlay(Tree& tree, Layout l, const TextEngine& text,
                                          Vector translation) override {
        const float offset = tree.get<ScrollableState>().offset;
        return Parent<Msg>::overlay(tree, l, text, translation + Vector{0, -offset});
    }

private:
    // What of the content is visible, in the content's own coordinates.
    static Rect content_viewport(const ScrollableState& state, const Rect& bounds, const Rect& vp) {
        const Rect visible = bounds.intersect(vp);
        return {visible.x, visible.y + state.offset, visible.width, visible.height};
    }
    Cursor content_cursor(const ScrollableState& state, const Rect& bounds, Cursor c) const {
        if (!c.is_over(bounds) || state.grab)
            return Cursor::unavailable();
        if (auto thumb = scrollbar_thumb(state, bounds, bar_width_);
            thumb && c.position()->x >= bounds.right() - bar_width_)
            return Cursor::unavailable();
        return Cursor::available(*c.position() + Vector{0, state.offset});
    }

    Length width_ = Length::fill(), height_ = Length::fill();
    float bar_width_ = 6;
};

} // namespace platform::gui
