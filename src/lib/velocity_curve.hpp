#pragma once

#include "tamsel/src/params/velocity_params.hpp"

namespace vorlane {

// (1 - sens) + sens · v^(2^(1.5·curve)), v clamped to 0..1.
float velocity_curve(float sens, float curve, float velocity);

// With the set's current (unsmoothed) sensitivity and curve.
float velocity_curve(const tamsel::VelocityParams& set, float velocity);

} // namespace vorlane
