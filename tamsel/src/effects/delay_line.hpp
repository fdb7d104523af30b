#pragma once

#include "tamsel/src/effects/sample_ring.hpp"

#include <array>
#include <cstdint>
#include <limits>

namespace tamsel {

// One channel of the tape-like echo; the ring holds 2.5 s at the rate it was built for.
struct DelayLine {
    SampleRing buffer;
    float dc_x1 = 0.0f;
    float dc_y1 = 0.0f;
    // One-pole coefficients: read tone 1, read tone 2, feedback tone, input tone.
    std::array<float, 4> coef{};
    float sample_rate;
    float input_state = 0.0f;
    float read_state1 = 0.0f;
    float read_state2 = 0.0f;
    float feedback_state = 0.0f;
    float dc_coef;
    std::uint32_t noise_state = 0x1234ABCDu;
    float tone_phase = 0.0f;
    float cached_time = std::numeric_limits<float>::quiet_NaN();
    float cached_rate = 0.0f;
};

// Allocates the ring; not for the audio thread.
DelayLine new_delay_line(float sample_rate);

// Silences the line; coefficients, caches and the noise sequence carry on.
void reset_delay_line(DelayLine& line);

// One output sample. Audio thread; never allocates.
float process_delay_line(DelayLine& line, float x, float time, float feedback, float mix,
                         float input_drive, float noise, float tone);

} // namespace tamsel
