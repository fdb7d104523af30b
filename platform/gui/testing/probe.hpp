#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/core/geometry.hpp"
#include "platform/gui/render/damage.hpp"
#include "platform/gui/render/image.hpp"

#include <functional>
#include <optional>

namespace platform::gui::testing {

// Golden-free checks on a raster. Positions and areas are logical; colours are straight alpha,
// compared within a tolerance in 8-bit steps per channel.
class Probe {
public:
    explicit Probe(const Image& image) : image_(&image) {}

    // The device pixel holding the logical point (transparent black outside the image).
    Color color_at(Point logical) const;
    // Device-pixel box of the pixels inside `within` that match (or, for ink, differ from) a
    // colour.
    std::optional<PixelRect> bbox(Color color, int tolerance, const Rect& within) const;
    std::optional<PixelRect> ink_bbox(Color background, int tolerance, const Rect& within) const;
    int count(Color color, int tolerance, const Rect& within) const;

    static bool near(Color a, Color b, int tolerance = 2);
    // The device pixels that cover a logical rectangle (partly covered ones included).
    PixelRect device_area(const Rect& logical) const;

private:
    std::optional<PixelRect> box_where(const Rect& within,
                                       const std::function<bool(Color)>& match) const;
    Color pixel(int x, int y) const;
    const Image* image_;
};

} // namespace platform::gui::testing
