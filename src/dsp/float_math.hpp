#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vorlane {

// NaN-tolerant clamp: a NaN input lands on the lower bound, as fmax drops it.
inline float clamp_value(float x, float lo, float hi) { return std::fmin(std::fmax(x, lo), hi); }

// fmod into [0, 1): the wrap the engine uses for positions and phases.
inline float wrap_unit(float x) {
    float w = std::fmod(x, 1.0f);
    if (w < 0.0f) {
        w += 1.0f;
    }
    return w;
}

// Truncation towards zero that saturates: NaN and negatives give 0.
inline std::uint32_t saturating_index(float x) {
    if (!(x > 0.0f)) {
        return 0;
    }
    if (x >= 4294967040.0f) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(x);
}

} // namespace vorlane
