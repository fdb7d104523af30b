/*
 * Applies a modulation amount to one effect parameter. The index picks the parameter from a table,
 * and the parameter itself converts the value to its normalised range and back.
 */
#include "src/lib/modulate_fx_value.hpp"

#include "tamsel/src/effects/finite_math.hpp"

#include <array>

namespace vorlane {

namespace {

using platform::plugin::FloatParameter;

const FloatParameter* fx_target_parameter(const tamsel::FxParams& fx, std::uint8_t index) {
    // The position in this list is the target index, so inserting or reordering entries would
    // redirect existing routes.
    const std::array<const FloatParameter*, kFxTargetCount> table{
        &fx.filter.cutoff,   &fx.filter.resonance, &fx.filter.mix,     &fx.distortion.drive,
        &fx.distortion.tone, &fx.distortion.mix,   &fx.chorus.rate,    &fx.chorus.depth,
        &fx.chorus.mix,      &fx.flanger.rate,     &fx.flanger.depth,  &fx.flanger.feedback,
        &fx.flanger.mix,     &fx.delay.time,       &fx.delay.feedback, &fx.delay.mix,
        &fx.reverb.size,     &fx.reverb.damp,      &fx.reverb.mix,     &fx.eq.low_gain,
        &fx.eq.mid_freq,     &fx.eq.mid_gain,      &fx.eq.high_gain};
    return index < table.size() ? table[index] : nullptr;
}

} // namespace

float modulate_fx_value(const tamsel::FxParams& fx, std::uint8_t index, float value, float amount) {
    const FloatParameter* p = fx_target_parameter(fx, index);
    if (p == nullptr) {
        // An unknown index leaves the value as it came, neither clamped nor snapped.
        return value;
    }
    // A normalised 0.8 with an amount of 0.5 stops at 1.0, the top of the range.
    const float n = tamsel::clamp_finite(p->normalized_of(value) + amount, 0.0f, 1.0f);
    return p->snap(p->plain_of(n));
}

} // namespace vorlane
