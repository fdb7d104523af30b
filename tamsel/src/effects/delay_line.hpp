#pragma once

#include "tamsel/src/effects/sample_ring.hpp"
#include "tamsel/src/effects/stereo_sample.hpp"
#include "tamsel/src/effects/wet_mix.hpp"

#include <array>
#include <cstdint>
#include <limits>

namespace tamsel {

// Everything that follows from the limited delay time; rebuilt only when it changes.
struct DelayTuning {
    float time = std::numeric_limits<float>::quiet_NaN();
    // Corner rate of the tone filters and the tone oscillator's frequency.
    float rate = 0.0f;
    float tone_step = 0.0f;
    // Noise and tone level.
    float level = 0.0f;
    SampleRing::Tap tap;
    // One-pole coefficients: read tone 1, read tone 2, feedback tone, input tone.
    std::array<float, 4> coef{};
};

// One channel of the tape-like echo; the ring holds 2.5 s at the rate it was built for.
struct DelayLine {
    SampleRing buffer;
    float dc_x1 = 0.0f;
    float dc_y1 = 0.0f;
    float sample_rate;
    float input_state = 0.0f;
    float read_state1 = 0.0f;
    float read_state2 = 0.0f;
    float feedback_state = 0.0f;
    float dc_coef;
    std::uint32_t noise_state = 0x1234ABCDu;
    float tone_phase = 0.0f;
    DelayTuning tuning;
};

// Allocates the ring; not for the audio thread.
DelayLine new_delay_line(float sample_rate);

// Silences the line; coefficients, caches and the noise sequence carry on.
void reset_delay_line(DelayLine& line);

// One output sample. Audio thread; never allocates.
float process_delay_line(DelayLine& line, float x, float time, float feedback, float mix,
                         float input_drive, float noise, float tone);

// Both channels of a stereo echo, each exactly as process_delay_line would run it; what the
// two share (tuning, tone sine) is worked out once while they run in lockstep.
StereoSample process_delay_pair(DelayLine& left, DelayLine& right, StereoSample x, float time,
                                float feedback, float mix, float input_drive, float noise,
                                float tone);

// `count` stereo samples in place under one setting, the same as process_delay_pair on each in
// turn. Audio thread; never allocates.
void process_delay_pair_block(DelayLine& left, DelayLine& right, float* in_left, float* in_right,
                              std::uint32_t count, float time, float feedback, float mix,
                              float input_drive, float noise, float tone, WetOnly wet = {});
// The same, each output then mixed into its input as `chain_mix` mixes it.
void process_delay_pair_block(DelayLine& left, DelayLine& right, float* in_left, float* in_right,
                              std::uint32_t count, float time, float feedback, float mix,
                              float input_drive, float noise, float tone, WetMixed chain_mix);

} // namespace tamsel
