#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gui {

// Device pixels as cairo's ARGB32 keeps them: premultiplied, one uint32_t per pixel.
struct Image {
    int width = 0, height = 0;
    float scale = 1; // device pixels per logical pixel
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Image&) const = default;
};

} // namespace platform::gui
