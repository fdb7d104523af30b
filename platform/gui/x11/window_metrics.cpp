/*
 * Converts sizes between logical units and physical pixels, and filters zooms, scales and sizes
 * before use. Out-of-range input to the filters yields nullopt, while the conversion to pixels
 * clamps instead.
 */
#include "platform/gui/x11/window_metrics.hpp"

#include <cmath>

namespace platform::gui::x11 {

namespace {

// The finite test is needed because NaN compares false with both bounds and would pass.
template <class T> std::optional<T> within(T value, T low, T high) {
    if (!std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

uint32_t physical_side(float logical, double scale) {
    // 333.4 at scale 1.5 is 500.1 and gives 500; 6000 gives 9000, cut to 8192. Infinity ends at 1,
    // as finiteness is tested first.
    const double side = std::round(static_cast<double>(logical) * scale);
    if (!std::isfinite(side) || side < 1)
        return 1;
    if (side > max_physical_side)
        return max_physical_side;
    return static_cast<uint32_t>(side);
}

} // namespace

std::optional<float> sane_zoom(float zoom) {
    return within(zoom, 0.25f, 4.0f);
}

std::optional<double> sane_host_scale(double scale) {
    return within(scale, 0.5, 4.0);
}

std::optional<PhysicalSize> sane_host_size(uint32_t width, uint32_t height) {
    if (width < 1 || height < 1 || width > max_physical_side || height > max_physical_side)
        return std::nullopt;
    return PhysicalSize{width, height};
}

PhysicalSize physical_size(Size logical, double scale) {
    return {physical_side(logical.width, scale), physical_side(logical.height, scale)};
}

Size logical_size(PhysicalSize physical, double scale) {
    return {static_cast<float>(physical.width / scale),
            static_cast<float>(physical.height / scale)};
}

} // namespace platform::gui::x11
