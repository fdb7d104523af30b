#pragma once

#include "platform/gui/core/geometry.hpp"
#include "platform/gui/render/display_list.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace platform::gui {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    int64_t area() const { return int64_t{width} * height; }
    bool operator==(const PixelRect&) const = default;
};

// Logical rectangles that may differ between two passes: a group only in one list damages its
// bounds there, a group in both whose hash or bounds differ damages old and new bounds.
std::vector<Rect> damaged_regions(const DisplayList& previous, const DisplayList& next);

// To device pixels of a width x height surface: scaled, floored and ceiled plus 1 px, overlapping
// rectangles cut apart (each pixel is painted once) and rejoined where they make one rectangle;
// past 8, touching ones merged and then the pair that adds the least area, and one full rectangle
// once they cover more than 60 % of the surface.
std::vector<PixelRect> to_pixel_rects(std::span<const Rect> logical, float scale, int width,
                                      int height);

} // namespace platform::gui
