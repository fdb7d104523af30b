/*
 * A colour as four floats. rgb8 divides each byte by 255, so rgb8(255, 0, 51) gives 1, 0, 0.2 with
 * opaque alpha.
 */
#pragma once

#include <cstdint>

namespace platform::gui {

// Components in 0..1, straight (not premultiplied) alpha.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Color rgb8(uint8_t r, uint8_t g, uint8_t b, float a = 1) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;
};

} // namespace platform::gui
