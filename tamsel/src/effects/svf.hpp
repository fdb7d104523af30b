#pragma once

#include "tamsel/src/effects/finite_math.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tamsel {

// Topology-preserving state-variable filter state; one per channel.
struct SvfState {
    float ic1 = 0.0f;
    float ic2 = 0.0f;
    float cached_cutoff = std::numeric_limits<float>::quiet_NaN();
    float cached_rate = std::numeric_limits<float>::quiet_NaN();
    float g = 0.0f;
    // The gains that follow from g and the damping k, kept while both hold.
    float cached_k = std::numeric_limits<float>::quiet_NaN();
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    // FilterMode index: 0 low-pass, 1 high-pass, 2 band-pass, 3 notch; written by the caller.
    std::uint8_t mode = 0;
};

// Clears the integrators; the coefficient cache stays valid.
void reset_svf(SvfState& state);

// The gains for a limited cutoff fc and damping k; g only when fc or the rate changed.
void update_svf_gains(SvfState& state, float fc, float k, float sample_rate);

// One output sample in the response chosen by state.mode (values above 3 give the low-pass).
// Audio thread; never allocates. Inline: every voice runs two per sample.
inline float process_svf(SvfState& state, float x, float cutoff, float resonance,
                         float sample_rate) {
    if (!std::isfinite(state.ic1) || !std::isfinite(state.ic2)) {
        reset_svf(state);
    }
    const float fc = at_most(at_least(cutoff, 20.0f), 0.45f * sample_rate);
    const float k = 2.0f * (1.0f - clamp_finite(resonance, 0.0f, 0.99f));
    // A NaN cache compares unequal, so the first call always computes the gains.
    if (fc != state.cached_cutoff || sample_rate != state.cached_rate || k != state.cached_k) {
        update_svf_gains(state, fc, k, sample_rate);
    }
    const float t = x - state.ic2;
    const float bp = state.a1 * state.ic1 + state.a2 * t;
    const float lp = state.ic2 + state.a2 * state.ic1 + state.a3 * t;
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
