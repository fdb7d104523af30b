/*
 * Samples tanh over the input range for drawing. build_drive_curve passes tanh(drive) as the
 * divisor, which brings the two end points to -1 and +1.
 */
#include "velmik/src/fx_rack/drive_curve.hpp"

#include <cmath>

namespace velmik {

std::vector<float> tanh_curve_points(float drive, float tanh_drive, std::size_t first,
                                     std::size_t last) {
    std::vector<float> points;
    // Tested before the size is worked out, because the unsigned subtraction would wrap.
    if (first > last)
        return points;
    points.reserve(last - first + 1);
    for (std::size_t i = first; i <= last; ++i) {
        const float x = static_cast<float>(i) / 32 - 1;
        points.push_back(std::tanh(x * drive) / tanh_drive);
    }
    return points;
}

std::vector<float> build_drive_curve(float drive) {
    return tanh_curve_points(drive, std::tanh(drive), 0, drive_curve_points - 1);
}

} // namespace velmik
