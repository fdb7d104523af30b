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

// Waveform (LfoShape index) at phase f in [0, 1); S&H returns `held`.
inline float osc_shape_value(std::uint8_t shape, float f, float held) {
    using tamsel::LfoShape;
    // The default shape first, ahead of the jump table.
    if (shape == static_cast<std::uint8_t>(LfoShape::Sine)) {
        return sine_of_turns(f);
    }
    switch (static_cast<LfoShape>(shape)) {
    case LfoShape::Triangle:
        return f < 0.5f ? 4.0f * f - 1.0f : 3.0f - 4.0f * f;
    case LfoShape::Saw:
        return 2.0f * f - 1.0f;
    case LfoShape::ReverseSaw:
        return 1.0f - 2.0f * f;
    case LfoShape::Square:
        return f < 0.5f ? 1.0f : -1.0f;
    case LfoShape::SampleAndHold:
        return held;
    default:
        return sine_of_turns(f);
    }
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

// The largest bit pattern of an oscillator's offset and step, which step_osc compares with its
// phase's; a caller whose offset and step hold can keep it.
inline std::uint32_t osc_unit_bound(float offset, float step) {
    return std::max(osc_detail::float_bits(offset), osc_detail::float_bits(step));
}

// One sample: advances the phase by `step` (drawing a new held value as S&H wraps) and returns
// the phase the waveform is read at, phase + offset. `bound` is osc_unit_bound(offset, step).
inline float step_osc(OscState& state, float offset, float step, std::uint8_t shape,
                      std::uint32_t bound) {
    using namespace osc_detail;
    if (std::max(float_bits(state.phase), bound) >= kUnitBits) {
        return step_osc_anywhere(state, offset, step, shape);
    }
    // With all three in [+0, 1) the sums stay below 2 and the difference above -1, so each wrap
    // of the general step is one compare here, with the same operations and results (q is
    // never -0, so it needs no + 0 to match the fraction).
    const float s = state.phase + offset;
    const float w = s < 1.0f ? s : s - 1.0f;
    const float q = w + step;
    const bool wraps = q >= 1.0f;
    const float f = wraps ? q - 1.0f : q;
    if (wraps && shape == static_cast<std::uint8_t>(tamsel::LfoShape::SampleAndHold)) {
        draw_held_value(state);
    }
    const float d = f - offset;
    state.phase = d < 0.0f ? d + 1.0f : d;
    return f;
}

inline float step_osc(OscState& state, float offset, float step, std::uint8_t shape) {
    return step_osc(state, offset, step, shape, osc_unit_bound(offset, step));
}

// One sample: advances the phase by `step`, reads the waveform at phase + offset.
inline float advance_osc(OscState& state, float offset, float step, std::uint8_t shape,
                         std::uint32_t bound) {
    const float f = step_osc(state, offset, step, shape, bound);
    return osc_shape_value(shape, f, state.held);
}
inline float advance_osc(OscState& state, float offset, float step, std::uint8_t shape) {
    return advance_osc(state, offset, step, shape, osc_unit_bound(offset, step));
}

// Gain of an LFO `time` seconds into the note: silent for `delay`, then a linear fade over delay/2.
inline float lfo_delay_fade(float time, bool exposed, float delay) {
    if (!exposed || !(delay > 0.0f)) {
        return 1.0f;
    }
    return tamsel::clamp_finite((time - delay) / (0.5f * delay), 0.0f, 1.0f);
}

} // namespace vorlane
