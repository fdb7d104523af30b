/*
 * Holds the sample-and-hold draw and the general oscillator step, which step_osc uses when a value
 * lies outside [+0, 1).
 */
#include "src/lib/oscillator.hpp"

#include "src/dsp/xorshift.hpp"

namespace vorlane {

float draw_held_value(OscState& state) {
    // Read as signed, so a draw of 0x40000000 gives 0.5 and 0xC0000000 gives -0.5.
    const auto draw = static_cast<std::int32_t>(xorshift32(state.rng));
    state.held = static_cast<float>(draw) * 4.656612873e-10f; // 2^-31
    return state.held;
}

namespace osc_detail {

float step_osc_anywhere(OscState& state, float offset, float step, std::uint8_t shape) {
    const float w = wrap_unit(state.phase + offset);
    const float q = w + step;
    const float f = fraction(q);
    if (shape == static_cast<std::uint8_t>(tamsel::LfoShape::SampleAndHold) && q >= 1.0f) {
        draw_held_value(state);
    }
    // The stored phase excludes the offset, which is added afresh each step.
    state.phase = wrap_unit(f - offset);
    return f;
}

} // namespace osc_detail

} // namespace vorlane
