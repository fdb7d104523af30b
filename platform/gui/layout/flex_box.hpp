/*
 * Holds a list of children and lays them out through flex(), with the axis fixed as a template
 * argument. Lengths left unset are inherited from the children by size(), cached there, and passed
 * on by layout(). Drawing is left to the parent class, with clipping as the only setting added.
 */
#pragma once

#include "platform/gui/layout/flex.hpp"
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/widget/fluent.hpp"
#include "platform/gui/widget/parent.hpp"

#include <iterator>
#include <optional>
#include <vector>

namespace platform::gui {

// Rows and columns: children follow the main axis (flex); events go to them in order.
template <class Msg, Axis A> class FlexBox final : public Parent<Msg> {
public:
    // Built by pushing one child at a time and most hold a handful: room for several up front
    // spares the vector growing 1, 2, 4, 8 on every view pass.
    FlexBox() { this->items_.reserve(8); }
    // The vector is taken by value, so its elements can be moved out rather than copied.
    explicit FlexBox(std::vector<Element<Msg>> children) {
        this->items_.assign(std::make_move_iterator(children.begin()),
                            std::make_move_iterator(children.end()));
    }

    // Overloaded on value category so that chains work on a named box and on a temporary. The
    // second form returns a reference to that temporary, so its result must be used or moved from
    // within the same expression.
    FlexBox& push(Element<Msg> e) & {
        this->push_item(std::move(e));
        return *this;
    }
    FlexBox&& push(Element<Msg> e) && {
        this->push_item(std::move(e));
        return std::move(*this);
    }
    // The width and height setters drop the cached lengths, which depend on them. The three
    // alignment setters write one field, so the last call wins whatever the axis.
    VORLANE_GUI_SETTER(FlexBox, spacing, float, spacing_ = value)
    VORLANE_GUI_SETTER(FlexBox, padding, Padding, padding_ = value)
    VORLANE_GUI_SETTER(FlexBox, width, Length, (width_ = value, this->forget_lengths()))
    VORLANE_GUI_SETTER(FlexBox, height, Length, (height_ = value, this->forget_lengths()))
    // The cross alignment: align_y for a row, align_x for a column.
    VORLANE_GUI_SETTER(FlexBox, align, Align, align_ = value)
    VORLANE_GUI_SETTER(FlexBox, align_y, Align, align_ = value)
    VORLANE_GUI_SETTER(FlexBox, align_x, Align, align_ = value)
    VORLANE_GUI_SETTER(FlexBox, clip, bool, clip_ = value)

    size_t child_count() const { return this->items_.size(); }

    Axes<Length> size() const override {
        return this->cached_lengths([&] {
            return inherit_lengths(width_, height_,
                                   children::fill_hints<Msg>(this->items_, this->items_.size()));
        });
    }
    Node layout(Tree& tree, const TextEngine& text, const Limits& limits) override {
        const auto own = size();
        auto size_of = [&](size_t i) { return this->items_[i].widget().size(); };
        auto lay = [&](size_t i, const Limits& l) {
            // Child i is laid out with tree node i, so the tree must hold its children in the same
            // order.
            return this->items_[i].layout(tree.children[i], text, l);
        };
        return flex({A, own.width, own.height, padding_, spacing_, align_}, limits,
                    this->items_.size(), size_of, lay);
    }
    void hash_layout(const Tree& tree, LayoutHash& h) const override {
        // Clipping is left out because it does not affect layout; it is passed to the draw hash
        // instead.
        h.length(width_).length(height_).padding(padding_).number(spacing_).align(align_);
        this->hash_children(tree, h, this->items_.size());
    }
    void draw(const Tree& tree, Renderer& r, const Style& s, Layout l, Cursor c,
              const Rect& vp) const override {
        this->draw_children(tree, r, s, l, c, vp, clip_);
    }
    void hash_draw(const Tree& tree, DrawHash& h, const Style& s, Layout l, Cursor c,
                   const Rect& vp) const override {
        this->hash_children_drawn(tree, h, s, l, c, vp, clip_);
    }

private:
    // Empty means inherited from the children.
    std::optional<Length> width_, height_;
    Padding padding_;
    float spacing_ = 0;
    Align align_ = Align::Start;
    bool clip_ = false;
};

template <class Msg> using Row = FlexBox<Msg, Axis::Horizontal>;
template <class Msg> using Column = FlexBox<Msg, Axis::Vertical>;

} // namespace platform::gui
