#pragma once

#include <cmath>

namespace vorlane {

// Into [0, 1): the same value as fmod(x, 1) plus 1 when negative, without fmod's loop. Values
// already in range (nearly every call) skip the floor.
inline float wrap_unit(float x) {
    return x >= 0.0f && x < 1.0f ? x : x - std::floor(x);
}

// Into [0, 64), the scan position range, the same way.
inline float wrap_scan_position(float x) {
    return x >= 0.0f && x < 64.0f ? x : x - 64.0f * std::floor(x / 64.0f);
}

} // namespace vorlane
