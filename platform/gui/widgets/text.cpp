/*
 * Measures and draws a run of text through one spec builder, so both passes agree on size, font
 * and line height. Engine defaults for an unset size or font are filled in there, while an unset
 * colour comes from the style at drawing time.
 */
#include "platform/gui/widgets/text.hpp"

#include "platform/gui/render/renderer.hpp"

namespace platform::gui {

TextSpec Text::spec(const TextEngine& engine, Size bounds) const {
    return {content_,
            bounds,
            size_.value_or(engine.default_text_size()),
            line_height_,
            font_.value_or(engine.default_font()),
            align_x_,
            align_y_};
}

Node Text::layout(Tree&, const TextEngine& engine, const Limits& limits) {
    const Size measured = engine.measure(spec(engine, limits.max()));
    return Node::leaf(limits.resolve(width_, height_, measured));
}

// The colour is left out because it has no effect on the measured size.
void Text::hash_layout(const Tree&, LayoutHash& h) const {
    h.text(content_).number(size_).number(line_height_).font(font_);
    h.align(align_x_).align(align_y_).length(width_).length(height_);
}

void Text::hash_draw(const Tree&, DrawHash& h, const Style&, Layout, Cursor, const Rect&) const {
    h.text(content_).number(size_).number(line_height_).color(color_);
    h.word(static_cast<uint64_t>(align_x_)).word(static_cast<uint64_t>(align_y_));
    if (font_)
        h.text(font_->family).word(static_cast<uint64_t>(font_->weight));
    else
        h.word(~0ull);
}

void Text::draw(const Tree&, Renderer& r, const Style& style, Layout layout, Cursor,
                const Rect& viewport) const {
    const Rect b = layout.bounds();
    // These are the offsets of a zero-sized item in the box, so the anchor is the point the text
    // is aligned to, not its top left corner.
    const Point anchor{b.x + align_offset(align_x_, b.width, 0),
                       b.y + align_offset(align_y_, b.height, 0)};
    r.fill_text(spec(r.text(), b.size()), anchor, color_.value_or(style.text_color), viewport);
}

} // namespace platform::gui
