#pragma once

#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/effects/stereo_sample.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <xmmintrin.h>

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

// One sample through state's memories.
inline SvfTaps integrate(SvfState& state, float x) {
    const float t = x - state.ic2;
    const float bp = state.a1 * state.ic1 + state.a2 * t;
    const float lp = state.ic2 + state.a2 * state.ic1 + state.a3 * t;
    state.ic1 = settle_to_zero(2.0f * bp - state.ic1);
    state.ic2 = settle_to_zero(2.0f * lp - state.ic2);
    return {bp, lp};
}

} // namespace svf_detail

// The pair works on both channels in the lanes of one vector: lane 0 left, lane 1 right (lanes
// 2 and 3 repeat them), each lane doing exactly integrate's operations.
namespace svf_lanes {

static_assert(offsetof(SvfState, ic2) == offsetof(SvfState, ic1) + sizeof(float));

// Left ic1, left ic2, right ic1, right ic2.
inline __m128 load_memories(const SvfState& left, const SvfState& right) {
    const __m128 low = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&left.ic1));
    return _mm_loadh_pi(low, reinterpret_cast<const __m64*>(&right.ic1));
}

inline void store_memories(SvfState& left, SvfState& right, __m128 memories) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&left.ic1), memories);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&right.ic1), memories);
}

// x·0 is NaN exactly when x is not finite.
inline bool all_finite(__m128 v) {
    const __m128 probe = _mm_mul_ps(v, _mm_setzero_ps());
    return _mm_movemask_ps(_mm_cmpunord_ps(probe, probe)) == 0;
}

inline __m128 pair(float left, float right) {
    const __m128 both = _mm_unpacklo_ps(_mm_set_ss(left), _mm_set_ss(right));
    return _mm_movelh_ps(both, both);
}

inline StereoSample unpair(__m128 v) {
    return {_mm_cvtss_f32(v), _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)))};
}

} // namespace svf_lanes

// One output sample in the response chosen by state.mode (values above 3 give the low-pass).
// Audio thread; never allocates. Inline: it runs per sample in the voices and the effects.
inline float process_svf(SvfState& state, float x, float cutoff, float resonance,
                         float sample_rate) {
    using namespace svf_detail;
    restart_if_broken(state);
    const float k = refresh_gains(state, cutoff, resonance, sample_rate);
    const SvfTaps taps = integrate(state, x);
    switch (state.mode) {
    case 1:
        return x - k * taps.bp - taps.lp;
    case 2:
        return taps.bp;
    case 3:
        return x - k * taps.bp;
    default:
        return taps.lp;
    }
}

// The damping k of a stereo filter's cutoff and resonance, with the gains of `left` (which serve
// both channels) brought to them; until they change, run_svf_pair can go on with that k.
inline float refresh_svf_pair_gains(SvfState& left, float cutoff, float resonance,
                                    float sample_rate) {
    return svf_detail::refresh_gains(left, cutoff, resonance, sample_rate);
}

namespace svf_lanes {

// The gains of `left` and the damping k in every lane.
struct PairGains {
    __m128 k;
    __m128 a1;
    __m128 a2;
    __m128 a3;
};

inline PairGains pair_gains(const SvfState& left, float damping) {
    return {_mm_set1_ps(damping), _mm_set1_ps(left.a1), _mm_set1_ps(left.a2), _mm_set1_ps(left.a3)};
}

// The memories, with a channel whose memories are not finite (a fault upstream) restarted from
// rest as restart_if_broken does.
inline __m128 checked_memories(SvfState& left, SvfState& right, __m128 memories) {
    if (all_finite(memories)) [[likely]] {
        return memories;
    }
    store_memories(left, right, memories);
    svf_detail::restart_if_broken(left);
    svf_detail::restart_if_broken(right);
    return load_memories(left, right);
}

// One sample of both channels, each lane doing exactly integrate's operations: the memories
// move on, and the output is in the response `mode` picks as process_svf does.
inline __m128 step_pair(__m128& memories, __m128 in, const PairGains& g, std::uint8_t mode) {
    const __m128 ic1 = _mm_shuffle_ps(memories, memories, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 ic2 = _mm_shuffle_ps(memories, memories, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 t = _mm_sub_ps(in, ic2);
    const __m128 bp = _mm_add_ps(_mm_mul_ps(g.a1, ic1), _mm_mul_ps(g.a2, t));
    const __m128 lp = _mm_add_ps(_mm_add_ps(ic2, _mm_mul_ps(g.a2, ic1)), _mm_mul_ps(g.a3, t));
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 next_ic1 = settle_to_zero(_mm_sub_ps(_mm_mul_ps(two, bp), ic1));
    const __m128 next_ic2 = settle_to_zero(_mm_sub_ps(_mm_mul_ps(two, lp), ic2));
    memories = _mm_unpacklo_ps(next_ic1, next_ic2);
    switch (mode) {
    case 1:
        return _mm_sub_ps(_mm_sub_ps(in, _mm_mul_ps(g.k, bp)), lp);
    case 2:
        return bp;
    case 3:
        return _mm_sub_ps(in, _mm_mul_ps(g.k, bp));
    default:
        return lp;
    }
}

} // namespace svf_lanes

// Both channels of a stereo filter through the gains and mode of `left` (right's own are left
// untouched), k and the gains as refresh_svf_pair_gains left them: the same samples as
// process_svf on each, with the mode switch run once and the filter itself on both channels at
// once.
inline StereoSample run_svf_pair(SvfState& left, SvfState& right, StereoSample x, float damping) {
    using namespace svf_lanes;
    __m128 memories = checked_memories(left, right, load_memories(left, right));
    const __m128 out =
        step_pair(memories, pair(x.left, x.right), pair_gains(left, damping), left.mode);
    store_memories(left, right, memories);
    return unpair(out);
}

// `count` stereo samples in place as run_svf_pair gives them, each then mixed into its dry
// sample by m (x + (y - x)·m); the memories stay in a register through the span. Audio thread.
void run_svf_pair_span(SvfState& left, SvfState& right, float* x_left, float* x_right,
                       std::uint32_t count, float damping, float m);

// Both channels of a stereo filter with one cutoff and resonance: the limits and the gain check
// run once for both.
inline StereoSample process_svf_pair(SvfState& left, SvfState& right, StereoSample x, float cutoff,
                                     float resonance, float sample_rate) {
    const float k = refresh_svf_pair_gains(left, cutoff, resonance, sample_rate);
    return run_svf_pair(left, right, x, k);
}

} // namespace tamsel
