#pragma once

#include <cmath>

namespace vorlane {

// fmod into [0, 1): the wrap the engine uses for window positions and oscillator phases.
inline float wrap_unit(float x) {
    float w = std::fmod(x, 1.0f);
    if (w < 0.0f) {
        w += 1.0f;
    }
    return w;
}

} // namespace vorlane
