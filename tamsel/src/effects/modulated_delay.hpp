#pragma once

#include "tamsel/src/effects/stereo_ring.hpp"
#include "tamsel/src/effects/stereo_sample.hpp"
#include "tamsel/src/effects/wet_mix.hpp"

#include <cstdint>

namespace tamsel {

// A stereo pair of short rings swept by one LFO: the chorus (40 ms) and the flanger (30 ms).
struct ModulatedDelay {
    StereoRing ring;
    float phase = 0.0f;
};

// Rings of max(trunc(seconds * sample_rate), 2) samples. Not for the audio thread.
ModulatedDelay new_modulated_delay(float seconds, float sample_rate);

void reset_modulated_delay(ModulatedDelay& effect);

// Audio thread; never allocate.
StereoSample process_chorus(ModulatedDelay& chorus, float in_left, float in_right, float rate,
                            float depth_ms, float delay_ms, float sample_rate);
StereoSample process_flanger(ModulatedDelay& flanger, float in_left, float in_right, float rate,
                             float depth_ms, float delay_ms, float feedback, float sample_rate);

// `count` stereo samples turned in place into their wet signal under one setting, the same as
// the one-sample calls on each in turn.
void process_chorus_block(ModulatedDelay& chorus, float* left, float* right, std::uint32_t count,
                          float rate, float depth_ms, float delay_ms, float sample_rate,
                          WetOnly wet = {});
void process_flanger_block(ModulatedDelay& flanger, float* left, float* right, std::uint32_t count,
                           float rate, float depth_ms, float delay_ms, float feedback,
                           float sample_rate, WetOnly wet = {});
// The same, each wet sample mixed into its dry one as `mix` mixes it.
void process_chorus_block(ModulatedDelay& chorus, float* left, float* right, std::uint32_t count,
                          float rate, float depth_ms, float delay_ms, float sample_rate,
                          WetMixed mix);
void process_flanger_block(ModulatedDelay& flanger, float* left, float* right, std::uint32_t count,
                           float rate, float depth_ms, float delay_ms, float feedback,
                           float sample_rate, WetMixed mix);

// The sweep's steps of `samples` samples: all that silent samples change while the rings are
// silent.
void advance_sweep(ModulatedDelay& effect, float rate, float sample_rate, std::uint32_t samples);

} // namespace tamsel
