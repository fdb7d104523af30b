#include "tamsel/src/effects/svf.hpp"

#include <numbers>

namespace tamsel {

void reset_svf(SvfState& state) {
    state.ic1 = 0.0f;
    state.ic2 = 0.0f;
}

void update_svf_gains(SvfState& state, float fc, float k, float sample_rate) {
    if (fc != state.cached_cutoff || sample_rate != state.cached_rate) {
        state.cached_cutoff = fc;
        state.cached_rate = sample_rate;
        state.g = std::tan(std::numbers::pi_v<float> * fc / sample_rate);
    }
    const float g = state.g;
    state.cached_k = k;
    state.a1 = 1.0f / (1.0f + g * (g + k));
    state.a2 = g * state.a1;
    state.a3 = g * state.a2;
}

} // namespace tamsel
