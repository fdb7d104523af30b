#pragma once

#include "tamsel/src/effects/finite_math.hpp"

#include <cstdint>

namespace vorlane {

// One LFO or drive oscillator of a voice. The generator is never reseeded: it runs on across
// notes.
struct OscState {
    float phase = 0.0f;
    float held = 0.0f;
    std::uint32_t rng = 0xCAFEBABEu;
};

// Waveform (LfoShape index) at phase f in [0, 1); S&H returns `held`.
float osc_shape_value(std::uint8_t shape, float f, float held);

// Next sample-and-hold value from the oscillator's generator, in [-1, 1).
float draw_held_value(OscState& state);

// One sample: advances the phase by `step` (drawing a new held value as S&H wraps) and returns
// the phase the waveform is read at, phase + offset.
float step_osc(OscState& state, float offset, float step, std::uint8_t shape);

// One sample: advances the phase by `step`, reads the waveform at phase + offset.
float advance_osc(OscState& state, float offset, float step, std::uint8_t shape);

// Gain of an LFO `time` seconds into the note: silent for `delay`, then a linear fade over delay/2.
// Inline: two calls per voice and sample.
inline float lfo_delay_fade(float time, bool exposed, float delay) {
    if (!exposed || !(delay > 0.0f)) {
        return 1.0f;
    }
    return tamsel::clamp_finite((time - delay) / (0.5f * delay), 0.0f, 1.0f);
}

} // namespace vorlane
