/*
 * Adds the embedded faces to default text settings and builds a text spec in one call, with a line
 * height of 1.3 unless another is given.
 */
#pragma once

#include "platform/gui/text/embedded_fonts.hpp"
#include "platform/gui/text/text_engine.hpp"

namespace platform::gui::test {

inline Settings geist_settings() {
    Settings s;
    for (const FontBytes& f : embedded_geist_faces())
        s.fonts.push_back(f);
    return s;
}

inline TextSpec spec(std::string_view content, float size, Font font = {},
                     float line_height = 1.3f) {
    TextSpec t;
    t.content = content;
    t.size = size;
    t.font = font;
    t.line_height = line_height;
    return t;
}

} // namespace platform::gui::test
