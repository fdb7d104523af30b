#pragma once

#include <cmath>

namespace vorlane {

// Into [0, 1): the same value as fmod(x, 1) plus 1 when negative, without fmod's loop.
inline float wrap_unit(float x) { return x - std::floor(x); }

// Into [0, 64), the scan position range, the same way.
inline float wrap_scan_position(float x) { return x - 64.0f * std::floor(x / 64.0f); }

// fmax / fmin with one bound (a NaN lands on the bound), as branch-free comparisons.
inline float at_least(float x, float low) { return x > low ? x : low; }
inline float at_most(float x, float high) { return x < high ? x : high; }

} // namespace vorlane
