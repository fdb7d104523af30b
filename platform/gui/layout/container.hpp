/*
 * Wraps a single child in padding, alignment and a painted background. size() settles the lengths,
 * layout() hands them with the child to container_layout, and draw() paints the background before
 * the child so that the child lies on top. Each hash method feeds in the settings its counterpart
 * uses, so a new setting belongs in the matching hash as well.
 */
#pragma once

#include "platform/gui/render/renderer.hpp"
#include "platform/gui/widget/fluent.hpp"
#include "platform/gui/widget/parent.hpp"

#include <optional>

namespace platform::gui {

struct ContainerStyle {
    std::optional<Color> text_color; // none: inherited
    std::optional<Background> background;
    Border border;
};

// Node of a padded, aligned content inside limits (shared by the container widget and tests).
Node container_layout(const Limits& limits, Length width, Length height, float max_width,
                      float max_height, const Padding& padding, Align align_x, Align align_y,
                      FunctionRef<Node(const Limits&)> layout_content);
void draw_container_background(Renderer&, const Rect& bounds, const ContainerStyle&);

// One child with padding, alignment, a style value and an optional clip.
template <class Msg> class Container final : public Parent<Msg> {
public:
    // The other methods use items_[0] unchecked, so the one child is put in here.
    explicit Container(Element<Msg> content) { this->items_.push_back(std::move(content)); }

    // Only width and height enter size(), whose result is cached, so only their setters discard
    // it. The parentheses keep a comma expression together as one macro argument.
    VORLANE_GUI_SETTER(Container, padding, Padding, padding_ = value)
    VORLANE_GUI_SETTER(Container, width, Length, (width_ = value, this->forget_lengths()))
    VORLANE_GUI_SETTER(Container, height, Length, (height_ = value, this->forget_lengths()))
    VORLANE_GUI_SETTER(Container, max_width, float, max_width_ = value)
    VORLANE_GUI_SETTER(Container, max_height, float, max_height_ = value)
    VORLANE_GUI_SETTER(Container, align_x, Align, align_x_ = value)
    VORLANE_GUI_SETTER(Container, align_y, Align, align_y_ = value)
    VORLANE_GUI_SETTER(Container, center, Align, (align_x_ = value, align_y_ = value))
    VORLANE_GUI_SETTER(Container, clip, bool, clip_ = value)
    VORLANE_GUI_SETTER(Container, style, ContainerStyle, style_ = value)

    const ContainerStyle& style() const { return style_; }

    Axes<Length> size() const override {
        return this->cached_lengths([&] {
            // An unset axis fills if the child fills it and shrinks otherwise; an explicit length
            // wins over both.
            return inherit_lengths(width_, height_, children::fill_hints<Msg>(this->items_, 1));
        });
    }
    Node layout(Tree& tree, const TextEngine& text, const Limits& limits) override {
        // The optionals may be empty, so the lengths come from size(), which has resolved them.
        const auto own = size();
        auto lay = [&](const Limits& l) {
            return this->items_[0].layout(tree.children[0], text, l);
        };
        return container_layout(limits, own.width, own.height, max_width_, max_height_, padding_,
                                align_x_, align_y_, lay);
    }
    void hash_layout(const Tree& tree, LayoutHash& h) const override {
        h.length(width_).length(height_).number(max_width_).number(max_height_);
        h.padding(padding_).align(align_x_).align(align_y_);
        this->hash_children(tree, h, 1);
    }
    void draw(const Tree& tree, Renderer& r, const Style& s, Layout l, Cursor c,
              const Rect& vp) const override {
        draw_container_background(r, l.bounds(), style_);
        // The caller's style is const, so the text colour is replaced in a copy that only this
        // subtree receives.
        Style inner = s;
        if (style_.text_color)
            inner.text_color = *style_.text_color;
        this->draw_children(tree, r, inner, l, c, vp, clip_);
    }
    void hash_draw(const Tree& tree, DrawHash& h, const Style& s, Layout l, Cursor c,
                   const Rect& vp) const override {
        h.background(style_.background).border(style_.border).color(style_.text_color);
        // Has to match the style built in draw(): the child's hash must see the colour it will be
        // drawn with.
        Style inner = s;
        if (style_.text_color)
            inner.text_color = *style_.text_color;
        this->hash_children_drawn(tree, h, inner, l, c, vp, clip_);
    }

private:
    std::optional<Length> width_, height_;
    // Infinity means no cap beyond the limits passed in.
    float max_width_ = Limits::inf, max_height_ = Limits::inf;
    Padding padding_;
    Align align_x_ = Align::Start, align_y_ = Align::Start;
    bool clip_ = false;
    ContainerStyle style_;
};

} // namespace platform::gui
