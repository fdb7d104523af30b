#pragma once

#include "tamsel/src/effects/wet_mix.hpp"

#include <cstdint>

namespace tamsel {

// One channel of the drive, anti-aliased saturation, tone and level-match stage.
struct DistortionState {
    float tone_state = 0.0f;
    float prev_driven = 0.0f;
    float tone_coef = 0.0f;
    float cached_rate = 0.0f;
    float in_power = 0.0f;
    float out_power = 0.0f;
    float follower_coef = 0.0f;
    float auto_gain = 1.0f;
};

// Clears the memories and the level match; the coefficients stay.
void reset_distortion(DistortionState& state);

// One output sample, mixed with the dry input by mix (0..1). Audio thread; never allocates.
float process_distortion(DistortionState& state, float x, float drive, float tone, float mix,
                         float sample_rate);

// `count` stereo samples in place under one setting, each channel as process_distortion gives it.
// Audio thread; never allocates.
void process_distortion_pair_block(DistortionState& left, DistortionState& right, float* in_left,
                                   float* in_right, std::uint32_t count, float drive, float tone,
                                   float mix, float sample_rate, WetOnly wet = {});
// The same, each output then mixed into its input as `chain_mix` mixes it.
void process_distortion_pair_block(DistortionState& left, DistortionState& right, float* in_left,
                                   float* in_right, std::uint32_t count, float drive, float tone,
                                   float mix, float sample_rate, WetMixed chain_mix);

} // namespace tamsel
