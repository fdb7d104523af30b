#include "src/lib/oscillator.hpp"

#include "src/dsp/scalar_math.hpp"
#include "src/dsp/xorshift.hpp"
#include "tamsel/src/params/choices.hpp"

#include <cmath>

namespace vorlane {

using tamsel::LfoShape;

float osc_shape_value(std::uint8_t shape, float f, float held) {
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
        return std::sin(6.2831855f * f);
    }
}

float draw_held_value(OscState& state) {
    const auto draw = static_cast<std::int32_t>(xorshift32(state.rng));
    state.held = static_cast<float>(draw) * 4.656612873e-10f; // 2^-31
    return state.held;
}

float step_osc(OscState& state, float offset, float step, std::uint8_t shape) {
    const float w = wrap_unit(state.phase + offset);
    const float q = w + step;
    const float f = fraction(q);
    if (shape == static_cast<std::uint8_t>(LfoShape::SampleAndHold) && q >= 1.0f) {
        draw_held_value(state);
    }
    state.phase = wrap_unit(f - offset);
    return f;
}

float advance_osc(OscState& state, float offset, float step, std::uint8_t shape) {
    const float f = step_osc(state, offset, step, shape);
    return osc_shape_value(shape, f, state.held);
}

} // namespace vorlane
