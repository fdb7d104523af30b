#pragma once

#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/effects/stereo_sample.hpp"

#include <xmmintrin.h>

#include <cmath>
#include <cstddef>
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

namespace svf_detail {

// x·0 is NaN exactly when x is not finite, so one NaN test covers both memories.
inline bool memories_finite(const SvfState& state) {
    const float probe = state.ic1 * 0.0f + state.ic2 * 0.0f;
    return probe == probe;
}

// The same for both channels at once, all four memories in one vector.
inline bool memories_finite(const SvfState& left, const SvfState& right) {
    static_assert(offsetof(SvfState, ic2) == offsetof(SvfState, ic1) + sizeof(float));
    __m128 memories = _mm_setzero_ps();
    memories = _mm_loadl_pi(memories, reinterpret_cast<const __m64*>(&left.ic1));
    memories = _mm_loadh_pi(memories, reinterpret_cast<const __m64*>(&right.ic1));
    const __m128 probe = _mm_mul_ps(memories, _mm_setzero_ps());
    return _mm_movemask_ps(_mm_cmpunord_ps(probe, probe)) == 0;
}

// A state whose memories are not finite (a fault upstream) restarts from rest.
inline void restart_if_broken(SvfState& state) {
    if (!memories_finite(state)) {
        reset_svf(state);
    }
}

// Limits cutoff and resonance, refreshes the state's gains when they or the rate changed and
// returns the damping k.
inline float refresh_gains(SvfState& state, float cutoff, float resonance, float sample_rate) {
    const float fc = at_most(at_least(cutoff, 20.0f), 0.45f * sample_rate);
    const float k = 2.0f * (1.0f - clamp_finite(resonance, 0.0f, 0.99f));
    // A NaN cache compares unequal, so the first call always computes the gains.
    if (fc != state.cached_cutoff || sample_rate != state.cached_rate || k != state.cached_k) {
        update_svf_gains(state, fc, k, sample_rate);
    }
    return k;
}

// The band-pass and low-pass outputs of one sample.
struct SvfTaps {
    float bp;
    float lp;
};

// One sample through state's memories with the gains held in `gains`.
inline SvfTaps integrate(SvfState& state, const SvfState& gains, float x) {
    const float t = x - state.ic2;
    const float bp = gains.a1 * state.ic1 + gains.a2 * t;
    const float lp = state.ic2 + gains.a2 * state.ic1 + gains.a3 * t;
    state.ic1 = settle_to_zero(2.0f * bp - state.ic1);
    state.ic2 = settle_to_zero(2.0f * lp - state.ic2);
    return {bp, lp};
}

inline float high_pass(float x, float k, SvfTaps taps) {
    return x - k * taps.bp - taps.lp;
}
inline float notch(float x, float k, SvfTaps taps) {
    return x - k * taps.bp;
}

} // namespace svf_detail

// One output sample in the response chosen by state.mode (values above 3 give the low-pass).
// Audio thread; never allocates. Inline: it runs per sample in the voices and the effects.
inline float process_svf(SvfState& state, float x, float cutoff, float resonance,
                         float sample_rate) {
    using namespace svf_detail;
    restart_if_broken(state);
    const float k = refresh_gains(state, cutoff, resonance, sample_rate);
    const SvfTaps taps = integrate(state, state, x);
    switch (state.mode) {
    case 1:
        return high_pass(x, k, taps);
    case 2:
        return taps.bp;
    case 3:
        return notch(x, k, taps);
    default:
        return taps.lp;
    }
}

// Both channels of a stereo filter with one cutoff and resonance: the same samples as
// process_svf on each, with the gains and mode of `left` serving both (right's own are left
// untouched), so the limits, the gain check and the mode switch run once.
inline StereoSample process_svf_pair(SvfState& left, SvfState& right, StereoSample x, float cutoff,
                                     float resonance, float sample_rate) {
    using namespace svf_detail;
    if (!memories_finite(left, right)) {
        restart_if_broken(left);
        restart_if_broken(right);
    }
    const float k = refresh_gains(left, cutoff, resonance, sample_rate);
    const SvfTaps l = integrate(left, left, x.left);
    const SvfTaps r = integrate(right, left, x.right);
    switch (left.mode) {
    case 1:
        return {high_pass(x.left, k, l), high_pass(x.right, k, r)};
    case 2:
        return {l.bp, r.bp};
    case 3:
        return {notch(x.left, k, l), notch(x.right, k, r)};
    default:
        return {l.lp, r.lp};
    }
}

} // namespace tamsel
