#pragma once

#include "src/lib/render_voice.hpp"
#include "src/lib/voice.hpp"
#include "tamsel/src/effects/svf.hpp"

#include <array>
#include <cstddef>
#include <xmmintrin.h>

namespace vorlane {

// Four voices' output filters, level and pan in the lanes of a vector, one lane per voice: each
// lane does exactly what run_svf_pair and the mix do for its voice. Inline: it is built into each
// build of the voices.
struct FilterGroup {
    static constexpr std::size_t kLanes = 4;
    // Null where no voice reached its filter this sample.
    std::array<Voice*, kLanes> voices{};
    alignas(16) std::array<float, kLanes> left{};
    alignas(16) std::array<float, kLanes> right{};
    alignas(16) std::array<float, kLanes> gain{};
};

namespace filter_lanes_detail {

using tamsel::SvfState;

static_assert(offsetof(SvfState, a2) == offsetof(SvfState, a1) + sizeof(float));
static_assert(offsetof(SvfState, a3) == offsetof(SvfState, a2) + sizeof(float));
static_assert(offsetof(SvfState, a3) + 2 * sizeof(float) <= sizeof(SvfState));
static_assert(offsetof(HeldVoiceValues, pan_left) ==
              offsetof(HeldVoiceValues, damping) + sizeof(float));
static_assert(offsetof(HeldVoiceValues, pan_right) ==
              offsetof(HeldVoiceValues, pan_left) + sizeof(float));
static_assert(offsetof(HeldVoiceValues, pan_right) + 2 * sizeof(float) <= sizeof(HeldVoiceValues));

// Four rows in, their columns out.
struct Columns {
    __m128 c0;
    __m128 c1;
    __m128 c2;
    __m128 c3;
};

inline Columns transpose(__m128 r0, __m128 r1, __m128 r2, __m128 r3) {
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    return {r0, r1, r2, r3};
}

// Left ic1, left ic2, right ic1, right ic2.
inline __m128 load_memories(const Voice& v) {
    return tamsel::svf_lanes::load_memories(v.filter_l, v.filter_r);
}

// a1, a2, a3 of the gains both channels share; the last lane is unused.
inline __m128 load_gains(const Voice& v) {
    return _mm_loadu_ps(&v.filter_l.a1);
}

// Damping, left pan, right pan; the last lane is unused.
inline __m128 load_held(const Voice& v) {
    return _mm_loadu_ps(&v.held.damping);
}

// A channel whose memories are not finite (a fault upstream) restarts from rest, as
// svf_detail::restart_if_broken does.
inline void restart_broken(__m128& ic1, __m128& ic2) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 probe = _mm_add_ps(_mm_mul_ps(ic1, zero), _mm_mul_ps(ic2, zero));
    const __m128 broken = _mm_cmpunord_ps(probe, probe);
    ic1 = _mm_andnot_ps(broken, ic1);
    ic2 = _mm_andnot_ps(broken, ic2);
}

// One channel of four voices: integrate's operations, then the response of `mode` as
// run_svf_pair picks it.
inline __m128 filter_channel(__m128 in, __m128& ic1, __m128& ic2, __m128 a1, __m128 a2, __m128 a3,
                             __m128 k, std::uint8_t mode) {
    using tamsel::svf_lanes::settle_to_zero;
    const __m128 t = _mm_sub_ps(in, ic2);
    const __m128 bp = _mm_add_ps(_mm_mul_ps(a1, ic1), _mm_mul_ps(a2, t));
    const __m128 lp = _mm_add_ps(_mm_add_ps(ic2, _mm_mul_ps(a2, ic1)), _mm_mul_ps(a3, t));
    const __m128 two = _mm_set1_ps(2.0f);
    ic1 = settle_to_zero(_mm_sub_ps(_mm_mul_ps(two, bp), ic1));
    ic2 = settle_to_zero(_mm_sub_ps(_mm_mul_ps(two, lp), ic2));
    switch (mode) {
    case 1:
        return _mm_sub_ps(_mm_sub_ps(in, _mm_mul_ps(k, bp)), lp);
    case 2:
        return bp;
    case 3:
        return _mm_sub_ps(in, _mm_mul_ps(k, bp));
    default:
        return lp;
    }
}

} // namespace filter_lanes_detail

// The group's voices through their filters (in `mode`, the frame's) and pans, added into `mix`
// in lane order.
[[gnu::always_inline]] inline void run_filter_group(FilterGroup& group, std::uint8_t mode,
                                                    VoiceMix& mix) {
    using namespace filter_lanes_detail;
    constexpr std::size_t kLanes = FilterGroup::kLanes;
    __m128 memories[kLanes] = {};
    __m128 gains[kLanes] = {};
    __m128 held[kLanes] = {};
    for (std::size_t i = 0; i < kLanes; ++i) {
        if (const Voice* v = group.voices[i]) {
            memories[i] = load_memories(*v);
            gains[i] = load_gains(*v);
            held[i] = load_held(*v);
        }
    }
    const Columns m = transpose(memories[0], memories[1], memories[2], memories[3]);
    const Columns a = transpose(gains[0], gains[1], gains[2], gains[3]);
    const Columns h = transpose(held[0], held[1], held[2], held[3]);
    __m128 ic1_l = m.c0;
    __m128 ic2_l = m.c1;
    __m128 ic1_r = m.c2;
    __m128 ic2_r = m.c3;
    restart_broken(ic1_l, ic2_l);
    restart_broken(ic1_r, ic2_r);
    const __m128 gain = _mm_load_ps(group.gain.data());
    const __m128 left =
        filter_channel(_mm_load_ps(group.left.data()), ic1_l, ic2_l, a.c0, a.c1, a.c2, h.c0, mode);
    const __m128 right =
        filter_channel(_mm_load_ps(group.right.data()), ic1_r, ic2_r, a.c0, a.c1, a.c2, h.c0, mode);
    alignas(16) std::array<float, kLanes> out_l;
    alignas(16) std::array<float, kLanes> out_r;
    _mm_store_ps(out_l.data(), _mm_mul_ps(_mm_mul_ps(h.c1, left), gain));
    _mm_store_ps(out_r.data(), _mm_mul_ps(_mm_mul_ps(h.c2, right), gain));
    const Columns next = transpose(ic1_l, ic2_l, ic1_r, ic2_r);
    const __m128 rows[kLanes] = {next.c0, next.c1, next.c2, next.c3};
    for (std::size_t i = 0; i < kLanes; ++i) {
        if (Voice* v = group.voices[i]) {
            tamsel::svf_lanes::store_memories(v->filter_l, v->filter_r, rows[i]);
            mix.left += out_l[i];
            mix.right += out_r[i];
        }
    }
}

} // namespace vorlane
