/*
 * A text widget that stores its content and options, with a shorthand to create one. The fluent
 * setters fill in the options; layout then measures the text, and drawing places it in the
 * resulting box. It keeps no state in the tree and handles no events.
 */
#pragma once

#include "platform/gui/core/never.hpp"
#include "platform/gui/text/text_engine.hpp"
#include "platform/gui/widget/fluent.hpp"
#include "platform/gui/widget/widget.hpp"

#include <optional>
#include <string>

namespace platform::gui {

// A run of text measured through the engine: widest line x (lines x line height). A box narrower
// than its content clips it to the viewport; nothing wraps.
class Text final : public Widget<Never> {
public:
    explicit Text(std::string content) : content_(std::move(content)) {}

    VORLANE_GUI_SETTER(Text, size, float, size_ = value)
    VORLANE_GUI_SETTER(Text, line_height, float, line_height_ = value) // relative to the size
    VORLANE_GUI_SETTER(Text, font, Font, font_ = value)
    VORLANE_GUI_SETTER(Text, color, Color, color_ = value)
    VORLANE_GUI_SETTER(Text, align_x, Align, align_x_ = value)
    VORLANE_GUI_SETTER(Text, align_y, Align, align_y_ = value)
    VORLANE_GUI_SETTER(Text, width, Length, width_ = value)
    VORLANE_GUI_SETTER(Text, height, Length, height_ = value)

    const std::string& content() const { return content_; }

    Axes<Length> size() const override { return {width_, height_}; }
    Node layout(Tree&, const TextEngine&, const Limits&) override;
    // Whatever layout reads has to enter this hash too, or a change to it would go unnoticed.
    void hash_layout(const Tree&, LayoutHash&) const override;
    void draw(const Tree&, Renderer&, const Style&, Layout, Cursor, const Rect&) const override;
    void hash_draw(const Tree&, DrawHash&, const Style&, Layout, Cursor,
                   const Rect&) const override;

private:
    // Layout passes the largest size its limits allow as bounds, drawing the size of the finished
    // box.
    TextSpec spec(const TextEngine&, Size bounds) const;

    std::string content_;
    // Unset means the engine's default, looked up at each use.
    std::optional<float> size_;
    float line_height_ = 1.3f;
    std::optional<Font> font_;
    // Unset takes the text colour of the style given to draw.
    std::optional<Color> color_;
    Align align_x_ = Align::Start, align_y_ = Align::Start;
    Length width_ = Length::shrink(), height_ = Length::shrink();
};

inline Text text(std::string content) {
    return Text(std::move(content));
}

} // namespace platform::gui
