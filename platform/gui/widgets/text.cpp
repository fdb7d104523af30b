#include "platform/gui/widgets/text.hpp"

#include "platform/gui/render/renderer.hpp"

namespace platform::gui {

namespace {
float anchor_axis(Align a, float start, float extent) {
    switch (a) {
        case Align::Start: return start;
        case Align::Center: return start + extent / 2;
        case Align::End: return start + extent;
    }
    return start;
}
}  // namespace

TextSpec Text::spec(const TextEngine& engine, Size bounds) const {
    return {content_, bounds, size_.value_or(engine.default_text_size()), line_height_,
            font_.value_or(engine.default_font()), align_x_, align_y_};
}

Node Text::layout(Tree&, const TextEngine& engine, const Limits& limits) {
    const Size measured = engine.measure(spec(engine, limits.max()));
    return Node::leaf(limits.resolve(width_, height_, measured));
}

void Text::draw(const Tree&, Renderer& r, const Style& style, Layout layout, Cursor,
                const Rect& viewport) const {
    const Rect b = layout.bounds();
    const Point anchor{anchor_axis(align_x_, b.x, b.width), anchor_axis(align_y_, b.y, b.height)};
    r.fill_text(spec(r.text(), b.size()), anchor, color_.value_or(style.text_color), viewport);
}

}  // namespace platform::gui
