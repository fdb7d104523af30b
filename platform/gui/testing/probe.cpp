/*
 * Reads colours back from a rendered image and answers questions about them. Logical positions and
 * rectangles are scaled to device pixels first, then pixel() converts the stored value to a
 * straight-alpha colour and near() compares it. The box searches share one scan that differs only
 * in its match function, and count() walks the same kind of area.
 */
#include "platform/gui/testing/probe.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::gui::testing {

namespace {

int channel(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

} // namespace

Color Probe::pixel(int x, int y) const {
    // Outside the image the answer is transparent black, so callers need no bounds check.
    if (x < 0 || y < 0 || x >= image_->width || y >= image_->height)
        return {0, 0, 0, 0};
    const uint32_t p = image_->at(x, y);
    const float a = static_cast<float>(p >> 24) / 255;
    // Undoes premultiplication: a stored red of 64 under alpha 128 reads as 0.5. The cap absorbs a
    // colour byte above alpha, and zero alpha gives 0 instead of dividing by zero.
    auto straight = [&](int shift) {
        const float v = static_cast<float>((p >> shift) & 0xFF) / 255;
        return a > 0 ? std::min(v / a, 1.0f) : 0.0f;
    };
    return {straight(16), straight(8), straight(0), a};
}

Color Probe::color_at(Point logical) const {
    // Floor, not a plain cast: at scale 1, x = -0.25 becomes -1 and reads as outside, where
    // truncation would pick column 0.
    return pixel(static_cast<int>(std::floor(logical.x * image_->scale)),
                 static_cast<int>(std::floor(logical.y * image_->scale)));
}

bool Probe::near(Color a, Color b, int tolerance) {
    return std::abs(channel(a.r) - channel(b.r)) <= tolerance &&
           std::abs(channel(a.g) - channel(b.g)) <= tolerance &&
           std::abs(channel(a.b) - channel(b.b)) <= tolerance &&
           std::abs(channel(a.a) - channel(b.a)) <= tolerance;
}

PixelRect Probe::device_area(const Rect& logical) const {
    const float s = image_->scale;
    // Starts round down and ends round up, so scaled edges 2.6 and 4.6 give x 2, width 3. Clamping
    // keeps the scans inside the image.
    const int x0 = std::clamp(static_cast<int>(std::floor(logical.x * s)), 0, image_->width);
    const int y0 = std::clamp(static_cast<int>(std::floor(logical.y * s)), 0, image_->height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(logical.right() * s)), 0, image_->width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(logical.bottom() * s)), 0, image_->height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

std::optional<PixelRect> Probe::box_where(const Rect& within,
                                          const std::function<bool(Color)>& match) const {
    const PixelRect area = device_area(within);
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (match(pixel(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Pixel columns start at 0, so -1 survives only when nothing matched.
    if (x1 < 0)
        return std::nullopt;
    // Both ends are inclusive: matches from column 3 to column 5 make a width of 3.
    return PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::optional<PixelRect> Probe::bbox(Color color, int tolerance, const Rect& within) const {
    return box_where(within, [&](Color c) { return near(c, color, tolerance); });
}

std::optional<PixelRect> Probe::ink_bbox(Color background, int tolerance,
                                         const Rect& within) const {
    return box_where(within, [&](Color c) { return !near(c, background, tolerance); });
}

int Probe::count(Color color, int tolerance, const Rect& within) const {
    const PixelRect area = device_area(within);
    int n = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            n += near(pixel(x, y), color, tolerance) ? 1 : 0;
    return n;
}

} // namespace platform::gui::testing
