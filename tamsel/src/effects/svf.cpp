#include "tamsel/src/effects/svf.hpp"

#include "tamsel/src/effects/finite_math.hpp"

#include <cmath>
#include <limits>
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
        state.cached_k = std::numeric_limits<float>::quiet_NaN();
    }
    const float k = 2.0f * (1.0f - clamp_finite(resonance, 0.0f, 0.99f));
    if (k != state.cached_k) {
        const float g = state.g;
        state.cached_k = k;
        state.a1 = 1.0f / (1.0f + g * (g + k));
        state.a2 = g * state.a1;
        state.a3 = g * state.a2;
    }
    const float a1 = state.a1;
    const float a2 = state.a2;
    const float a3 = state.a3;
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
