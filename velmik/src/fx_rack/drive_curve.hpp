#pragma once

#include <cstddef>
#include <vector>

namespace velmik {

inline constexpr std::size_t drive_curve_points = 65;

// The distortion's transfer curve for the preview: tanh((i / 32 - 1) d) / tanh(d) for
// i = first..last inclusive, from -1 through 0 to +1; none when first > last.
std::vector<float> tanh_curve_points(float drive, float tanh_drive, std::size_t first,
                                     std::size_t last);
// All 65 points, steeper in the middle for a larger drive.
std::vector<float> build_drive_curve(float drive);

} // namespace velmik
