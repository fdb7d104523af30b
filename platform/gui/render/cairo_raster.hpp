#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/render/damage.hpp"
#include "platform/gui/render/display_list.hpp"
#include "platform/gui/render/image.hpp"

#include <memory>
#include <span>
#include <vector>

namespace platform::gui {

// The persistent back buffer: a cairo image surface at the physical size, drawn with the root
// transform scale(s, s). Painting rectangles clears them to the base colour and replays, in list
// order, every command whose bounds meet them; the pixels come out as a full repaint's would.
class CairoRaster {
public:
    // Rows of width * 4 bytes at `pixels` when given (memory the window presents from, which
    // outlives the raster), else a buffer of its own.
    CairoRaster(int width, int height, float scale, Color base = {0, 0, 0, 1},
                unsigned char* pixels = nullptr);
    ~CairoRaster();
    CairoRaster(const CairoRaster&) = delete;
    CairoRaster& operator=(const CairoRaster&) = delete;

    int width() const;
    int height() const;
    float scale() const;
    // False when cairo reported an error: the pixels painted may be wrong.
    bool paint(const DisplayList& list, std::span<const PixelRect> rects);
    bool paint_all(const DisplayList& list);
    const unsigned char* data() const; // ARGB32 rows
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
    BackBuffer(int width, int height, float scale, unsigned char* pixels = nullptr);
    // Returns the rectangles painted (to present); empty when nothing changed.
    std::span<const PixelRect> draw(DisplayList next);
    // The list `next` replaced, for its storage to serve another recording.
    DisplayList take_spent() { return std::move(spent_); }
    void resize(int width, int height, float scale, unsigned char* pixels = nullptr);
    void invalidate(); // a lost buffer or a font change
    const CairoRaster& raster() const { return *raster_; }
    const DisplayList& current() const { return current_; }

private:
    std::unique_ptr<CairoRaster> raster_;
    DisplayList current_;
    DisplayList spent_;
    std::vector<PixelRect> painted_;
    bool full_ = true;
};

// A full repaint of one pass into a fresh buffer of round(logical * scale) pixels.
Image render_image(const DisplayList& list, Size logical, float scale);

} // namespace platform::gui
