#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/gui/core/color.hpp"
#include "platform/gui/render/damage.hpp"
#include "platform/gui/render/display_list.hpp"
#include "platform/gui/render/image.hpp"

namespace platform::gui {

// Device pixels are always painted in whole tiles of this size, each clipped to its own tile:
// cairo's anti-aliasing of a shape cut by a clip depends slightly on where the cut falls, so a
// pixel must meet the same clip in a partial repaint as in a full one to come out identical.
constexpr int raster_tile = 64;

// The persistent back buffer: a cairo image surface at the physical size, drawn with the root
// transform scale(s, s). Painting clears every tile that a rectangle meets to the base colour and
// replays, in list order, every command whose bounds meet the tile.
class CairoRaster {
public:
    CairoRaster(int width, int height, float scale, Color base = {0, 0, 0, 1});
    ~CairoRaster();
    CairoRaster(const CairoRaster&) = delete;
    CairoRaster& operator=(const CairoRaster&) = delete;

    int width() const;
    int height() const;
    float scale() const;
    void paint(const DisplayList& list, std::span<const PixelRect> rects);
    void paint_all(const DisplayList& list);
    const unsigned char* data() const;  // ARGB32 rows
    int stride() const;
    Image image() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The drawing half of a frame: diff against the previous pass and raster only the damage. The
// first frame, a resize and invalidate() repaint everything.
class BackBuffer {
public:
    BackBuffer(int width, int height, float scale);
    // Returns the rectangles painted (to present); empty when nothing changed.
    std::span<const PixelRect> draw(DisplayList next);
    void resize(int width, int height, float scale);
    void invalidate();  // a lost buffer or a font change
    const CairoRaster& raster() const { return *raster_; }
    const DisplayList& current() const { return current_; }

private:
    std::unique_ptr<CairoRaster> raster_;
    DisplayList current_;
    std::vector<PixelRect> painted_;
    bool full_ = true;
};

// A full repaint of one pass into a fresh buffer of round(logical * scale) pixels.
Image render_image(const DisplayList& list, Size logical, float scale);

}  // namespace platform::gui
