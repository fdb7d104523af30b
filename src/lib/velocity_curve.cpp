/*
 * Turns a note's velocity into a level, shaped by a sensitivity and a curve.
 */
#include "src/lib/velocity_curve.hpp"

#include "tamsel/src/effects/finite_math.hpp"

#include <cmath>

namespace vorlane {

float velocity_curve(float sens, float curve, float velocity) {
    const float v = tamsel::clamp_finite(velocity, 0.0f, 1.0f);
    // Sensitivity 0 gives 1 at any velocity; sensitivity 0.5, curve 0 and velocity 0.5 give 0.75.
    return (1.0f - sens) + sens * std::pow(v, std::exp2(1.5f * curve));
}

float velocity_curve(const tamsel::VelocityParams& set, float velocity) {
    return velocity_curve(set.sensitivity.value(), set.curve.value(), velocity);
}

} // namespace vorlane
