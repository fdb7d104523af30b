#include "tamsel/src/effects/svf.hpp"

#include "tamsel/src/effects/finite_math.hpp"

#include <cmath>
#include <numbers>

namespace tamsel {

void reset_svf(SvfState& state) {
    state.ic1 = 0.0f;
    state.ic2 = 0.0f;
}

float process_svf(SvfState& state, float x, float cutoff, float resonance, float sample_rate) {
    if (!std::isfinite(state.ic1) || !std::isfinite(state.ic2)) {
        reset_svf(state);
    }
    const float fc = at_most(at_least(cutoff, 20.0f), 0.45f * sample_rate);
    // A NaN cache compares unequal, so the first call always computes g.
    if (fc != state.cached_cutoff || sample_rate != state.cached_rate) {
        state.cached_cutoff = fc;
        state.cached_rate = sample_rate;
        state.g = std::tan(std::numbers::pi_v<float> * fc / sample_rate);
    }
    const float g = state.g;
    const float k = 2.0f * (1.0f - clamp_finite(resonance, 0.0f, 0.99f));
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float t = x - state.ic2;
    const float bp = a1 * state.ic1 + a2 * t;
    const float lp = state.ic2 + a2 * state.ic1 + a3 * t;
    state.ic1 = settle_to_zero(2.0f * bp - state.ic1);
    state.ic2 = settle_to_zero(2.0f * lp - state.ic2);
    switch (state.mode) {
    case 1:
        return x - k * bp - lp;
    case 2:
        return bp;
    case 3:
        return x - k * bp;
    default:
        return lp;
    }
}

} // namespace tamsel
