#pragma once

#include "src/dsp/scalar_math.hpp"
#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/params/choices.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace vorlane {

// One LFO or drive oscillator of a voice. The generator is never reseeded: it runs on across
// notes.
struct OscState {
    float phase = 0.0f;
    float held = 0.0f;
    std::uint32_t rng = 0xCAFEBABEu;
};

// Inline from here on: every voice runs three oscillators per sample.

// Waveform (LfoShape index) at phase f in [0, 1), sample-and-hold's aside (a sine stands in).
// `T` is float or a vector of floats, each element worked out as a float alone.
template <class T> inline void osc_wave_to(std::uint8_t shape, const T& f, T& out) {
    using tamsel::LfoShape;
    switch (static_cast<LfoShape>(shape)) {
    case LfoShape::Triangle:
        out = f < 0.5f ? 4.0f * f - 1.0f : 3.0f - 4.0f * f;
        break;
    case LfoShape::Saw:
        out = 2.0f * f - 1.0f;
        break;
    case LfoShape::ReverseSaw:
        out = 1.0f - 2.0f * f;
        break;
    case LfoShape::Square:
        out = f < 0.5f ? T{} + 1.0f : T{} - 1.0f;
        break;
    default:
        sine_of_turns_to(f, out);
    }
}

// Waveform (LfoShape index) at phase f in [0, 1); S&H returns `held`.
inline float osc_shape_value(std::uint8_t shape, float f, float held) {
    using tamsel::LfoShape;
    // The default shape first, ahead of the jump table.
    if (shape == static_cast<std::uint8_t>(LfoShape::Sine)) {
        return sine_of_turns(f);
    }
    if (shape == static_cast<std::uint8_t>(LfoShape::SampleAndHold)) {
        return held;
    }
    float y;
    osc_wave_to(shape, f, y);
    return y;
}

// Next sample-and-hold value from the oscillator's generator, in [-1, 1).
float draw_held_value(OscState& state);

namespace osc_detail {

// The values in [+0, 1) are exactly the bit patterns below 1.0f's (-0, negatives and NaN have
// larger ones); the largest of several patterns tells for all of them.
inline std::uint32_t float_bits(float x) {
    return std::bit_cast<std::uint32_t>(x);
}
inline constexpr std::uint32_t kUnitBits = 0x3F800000u;

// step_osc for any phase, offset and step.
float step_osc_anywhere(OscState& state, float offset, float step, std::uint8_t shape);

} // namespace osc_detail

// One sample of an oscillator whose phase, offset and step all lie in [+0, 1): advances `phase`
// by `step` and gives the phase the waveform is read at in `read`; `wraps` tells where it passed 1.
// With all three in range the sums stay below 2 and the difference above -1, so each wrap of the
// general step is one compare here, with the same operations and results (the read phase is
// never -0, so it needs no + 0 to match the fraction). `T` is float or a vector of floats.
template <class T, class Mask>
inline void step_within_unit(T& phase, const T& offset, const T& step, Mask& wraps, T& read) {
    const T s = phase + offset;
    const T w = s < 1.0f ? s : s - 1.0f;
    const T q = w + step;
    wraps = q >= 1.0f;
    read = wraps ? q - 1.0f : q;
    const T d = read - offset;
    phase = d < 0.0f ? d + 1.0f : d;
}

// One sample: advances the phase by `step` (drawing a new held value as S&H wraps) and returns
// the phase the waveform is read at, phase + offset.
inline float step_osc(OscState& state, float offset, float step, std::uint8_t shape) {
    using namespace osc_detail;
    const std::uint32_t bound = std::max(float_bits(offset), float_bits(step));
    if (std::max(float_bits(state.phase), bound) >= kUnitBits) {
        return step_osc_anywhere(state, offset, step, shape);
    }
    bool wraps = false;
    float f;
    step_within_unit(state.phase, offset, step, wraps, f);
    if (wraps && shape == static_cast<std::uint8_t>(tamsel::LfoShape::SampleAndHold)) {
        draw_held_value(state);
    }
    return f;
}

// One sample: advances the phase by `step`, reads the waveform at phase + offset.
inline float advance_osc(OscState& state, float offset, float step, std::uint8_t shape) {
    const float f = step_osc(state, offset, step, shape);
    return osc_shape_value(shape, f, state.held);
}

// Gain of an LFO `time` seconds into the note: silent for `delay`, then a linear fade over delay/2.
inline float lfo_delay_fade(float time, bool exposed, float delay) {
    if (!exposed || !(delay > 0.0f)) {
        return 1.0f;
    }
    return tamsel::clamp_finite((time - delay) / (0.5f * delay), 0.0f, 1.0f);
}

} // namespace vorlane
