#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/core/geometry.hpp"
#include "platform/gui/render/geometry.hpp"
#include "platform/gui/render/path.hpp"

namespace platform::gui {

// Vector glyphs for the code points no embedded face has: U+283F (six dots in two columns, the
// rack grip) and U+E800 (the down chevron). Coordinates relative to the pen origin on the baseline.
bool is_builtin_glyph(char32_t code_point);
float builtin_glyph_advance(char32_t code_point, float size);
Geometry builtin_glyph(char32_t code_point, float size, Color color);

// The down chevron: two segments meeting below the centre, `width` wide and half as tall.
Path chevron_path(Point center, float width);

} // namespace platform::gui
