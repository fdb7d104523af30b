#pragma once

#include "platform/gui/core/geometry.hpp"
#include "platform/gui/text/font.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gui {

class FontFace; // a loaded face as the rasteriser draws it (text/font_face.hpp)

struct ShapedGlyph {
    uint32_t index = 0;
    float x = 0, y = 0; // relative to the line's pen origin on the baseline, logical px
};

// Consecutive glyphs drawn from one face.
struct GlyphSpan {
    std::shared_ptr<const FontFace> face;
    std::vector<ShapedGlyph> glyphs;
};

// A code point no embedded face has, drawn as a built-in vector glyph at pen x.
struct BuiltinMark {
    char32_t code_point = 0;
    float x = 0;
};

struct ShapedLine {
    std::vector<GlyphSpan> spans;
    std::vector<BuiltinMark> builtins;
    float width = 0; // advance
    Rect ink;        // relative to the pen origin; empty when nothing is inked
};

// One string shaped at one size: lines split at '\n', unhinted, so it scales linearly.
struct ShapedRun {
    std::string content;
    FaceInfo face; // the primary face
    float size = 0;
    float ascent = 0, descent = 0; // positive, logical px at this size
    std::vector<ShapedLine> lines;

    // Widest line x (lines * line box); the line box is line_height * size.
    Size extent(float line_height) const;
    // The pen origin of a line when the text is aligned at the anchor (the aligned corner or
    // centre of the box), each line aligned on its own.
    Point pen_origin(size_t line, Point anchor, Align x, Align y, float line_height) const;
    // The union of the line boxes and the ink, placed at the anchor.
    Rect placed_bounds(Point anchor, Align x, Align y, float line_height) const;
};

} // namespace platform::gui
