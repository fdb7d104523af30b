#pragma once

#include "tamsel/src/params/fx_params.hpp"

#include <cstdint>

namespace vorlane {

inline constexpr std::uint8_t kFxTargetCount = 23;

// Moves an effect parameter's plain value by a route sum across its normalised range (1.0 is
// the whole range), snapped to its step. Index k is ModTarget 20 + k; others return the value.
float modulate_fx_value(const tamsel::FxParams& fx, std::uint8_t index, float value, float amount);

} // namespace vorlane
