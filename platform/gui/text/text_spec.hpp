#pragma once

#include "platform/gui/core/geometry.hpp"
#include "platform/gui/text/font.hpp"

#include <string_view>

namespace platform::gui {

struct TextSpec {
    std::string_view content{};
    Size bounds{};   // the box the anchor aligns; content wider than it is clipped, never wrapped
    float size = 16; // logical px
    float line_height = 1.3f; // relative to the size; a line box is line_height * size
    Font font{};
    Align align_x = Align::Start, align_y = Align::Start;
};

} // namespace platform::gui
