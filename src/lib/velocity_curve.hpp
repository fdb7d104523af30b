#pragma once

namespace vorlane {

// (1 - sens) + sens · v^(2^(1.5·curve)), v clamped to 0..1.
float velocity_curve(float sens, float curve, float velocity);

} // namespace vorlane
