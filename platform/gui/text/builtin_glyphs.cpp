/*
 * Draws two code points as vector paths scaled to the text size, with a fixed advance for each so
 * that they can stand in a line of shaped text.
 */
#include "platform/gui/text/builtin_glyphs.hpp"

namespace platform::gui {

namespace {

constexpr char32_t grip = 0x283F;
constexpr char32_t chevron = 0xE800;

} // namespace

bool is_builtin_glyph(char32_t code_point) {
    return code_point == grip || code_point == chevron;
}

// Code points other than the chevron get the grip's width, so test is_builtin_glyph first. At size
// 20 the chevron advances 15 and the grip 12.
float builtin_glyph_advance(char32_t code_point, float size) {
    return code_point == chevron ? 0.75f * size : 0.6f * size;
}

Path chevron_path(Point center, float width) {
    return std::move(Path::Builder()
                         .move_to({center.x - width / 2, center.y - width / 4})
                         .line_to({center.x, center.y + width / 4})
                         .line_to({center.x + width / 2, center.y - width / 4}))
        .build();
}

Geometry builtin_glyph(char32_t code_point, float size, Color color) {
    Frame frame({builtin_glyph_advance(code_point, size), size});
    // The centre x is half of the 0.75 advance. The arms span 0.1 to 0.65 of the size, leaving
    // room at both sides for the round caps.
    if (code_point == chevron) {
        frame.stroke(chevron_path({0.375f * size, -0.33f * size}, 0.55f * size),
                     {color, 0.1f * size, LineCap::Round, LineJoin::Round, std::nullopt});
    } else if (code_point == grip) {
        Path::Builder dots;
        for (float x : {0.2f, 0.4f})
            for (float y : {-0.16f, -0.36f, -0.56f})
                dots.circle({x * size, y * size}, 0.065f * size);
        frame.fill(std::move(dots).build(), color);
    }
    return std::move(frame).into_geometry();
}

} // namespace platform::gui
