/*
 * Takes up room without drawing, so its draw hash adds nothing either. The one-axis helpers leave
 * the other axis at shrink.
 */
#pragma once

#include "platform/gui/core/never.hpp"
#include "platform/gui/widget/sized_leaf.hpp"

namespace platform::gui {

// Empty room; draws nothing.
class Space final : public SizedLeaf<Never> {
public:
    Space(Length w, Length h) : width_(w), height_(h) {}
    // The braced return needs the two-argument constructor to stay non-explicit.
    static Space width(Length w) { return {w, Length::shrink()}; }
    static Space height(Length h) { return {Length::shrink(), h}; }

    Axes<Length> size() const override { return {width_, height_}; }
    void draw(const Tree&, Renderer&, const Style&, Layout, Cursor, const Rect&) const override {}
    void hash_draw(const Tree&, DrawHash&, const Style&, Layout, Cursor,
                   const Rect&) const override {}

private:
    Length width_, height_;
};

} // namespace platform::gui
