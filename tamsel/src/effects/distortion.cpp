#include "tamsel/src/effects/distortion.hpp"

#include "tamsel/src/effects/antialiased_tanh.hpp"
#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/effects/simd_path.hpp"
#include "tamsel/src/effects/stereo_lanes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <emmintrin.h>

namespace tamsel {

void reset_distortion(DistortionState& state) {
    state.tone_state = 0.0f;
    state.prev_driven = 0.0f;
    state.in_power = 0.0f;
    state.out_power = 0.0f;
    state.auto_gain = 1.0f;
}

namespace {

void follow_rate(DistortionState& state, float sample_rate) {
    if (sample_rate != state.cached_rate) {
        state.tone_coef = std::exp(-6283.1855f / sample_rate);
        state.follower_coef = 1.0f - std::exp(-1.0f / (0.05f * sample_rate));
        state.cached_rate = sample_rate;
    }
}

// Both channels run in the lanes of one vector, each lane doing one channel's operations in
// their order.
using namespace stereo_lanes;

// The curve goes a chunk ahead of the rest, four samples of a channel at a time; the rest then
// keeps its state in registers.
constexpr std::uint32_t chunk = 64;

struct PairState {
    __m128 tone_state;
    __m128 prev_driven;
    __m128 in_power;
    __m128 out_power;
    __m128 auto_gain;
};

PairState load_state(const DistortionState& l, const DistortionState& r) {
    return {pair(l.tone_state, r.tone_state), pair(l.prev_driven, r.prev_driven),
            pair(l.in_power, r.in_power), pair(l.out_power, r.out_power),
            pair(l.auto_gain, r.auto_gain)};
}

void store_state(DistortionState& l, DistortionState& r, const PairState& p) {
    split(p.tone_state, l.tone_state, r.tone_state);
    split(p.prev_driven, l.prev_driven, r.prev_driven);
    split(p.in_power, l.in_power, r.in_power);
    split(p.out_power, l.out_power, r.out_power);
    split(p.auto_gain, l.auto_gain, r.auto_gain);
}

struct PairGains {
    __m128 tone_coef;
    __m128 follower_coef;
    __m128 tone;
    __m128 mix;
};

// One sample of both channels from its input x and the curve y of its driven input, with the
// tone and mix already limited to 0..1 and the coefficients up to date.
__m128 distort(PairState& p, __m128 x, __m128 y, const PairGains& g) {
    const __m128 one = _mm_set1_ps(1.0f);
    p.tone_state = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, g.tone_coef), y),
                              _mm_mul_ps(g.tone_coef, p.tone_state));
    const __m128 s = _mm_add_ps(p.tone_state, _mm_mul_ps(g.tone, _mm_sub_ps(y, p.tone_state)));

    // Decaying by a factor (rather than by a flushed difference) lets silence reach exact zero.
    const __m128 keep = _mm_sub_ps(one, g.follower_coef);
    p.in_power =
        _mm_add_ps(_mm_mul_ps(p.in_power, keep), _mm_mul_ps(_mm_mul_ps(x, x), g.follower_coef));
    p.out_power =
        _mm_add_ps(_mm_mul_ps(p.out_power, keep), _mm_mul_ps(_mm_mul_ps(s, s), g.follower_coef));
    const __m128 floor = _mm_set1_ps(1e-10f);
    const __m128 heard =
        _mm_and_ps(_mm_cmpgt_ps(p.in_power, floor), _mm_cmpgt_ps(p.out_power, floor));
    if (_mm_movemask_ps(heard) != 0) {
        // maxps and minps give their second operand for a NaN, as clamp_finite does.
        const __m128 ratio = _mm_sqrt_ps(_mm_div_ps(p.in_power, p.out_power));
        const __m128 gain = _mm_min_ps(_mm_max_ps(ratio, _mm_set1_ps(0.02f)), _mm_set1_ps(4.0f));
        p.auto_gain = _mm_or_ps(_mm_and_ps(heard, gain), _mm_andnot_ps(heard, p.auto_gain));
    }

    return _mm_add_ps(x, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(s, p.auto_gain), x), g.mix));
}

// The anti-aliased curve of each of n samples of one channel (its driven input the drive
// times x), the first step from the driven input before them. The lanes past n hold no number.
struct ChannelCurve {
    std::array<float, chunk> y;
};

ChannelCurve curve(float prev_driven, const float* x, std::uint32_t n, float drive) {
    std::array<float, chunk + 4> driven;
    driven[0] = prev_driven;
    for (std::uint32_t i = 0; i < n; ++i) {
        driven[i + 1] = drive * x[i];
    }
    // The last group of four reads up to three past the end.
    std::fill_n(&driven[n + 1], 3, 0.0f);
    ChannelCurve out;
    antialiased_tanh(driven.data(), out.y.data(), (n + 3) & ~3u);
    return out;
}

template <typename Out>
void distortion_pair_block(DistortionState& left, DistortionState& right, float* in_left,
                           float* in_right, std::uint32_t count, float drive, float tone, float mix,
                           float sample_rate, Out out) {
    follow_rate(left, sample_rate);
    follow_rate(right, sample_rate);
    const float d = at_least(drive, 1.0f);
    const PairGains g{
        pair(left.tone_coef, right.tone_coef), pair(left.follower_coef, right.follower_coef),
        _mm_set1_ps(clamp_finite(tone, 0.0f, 1.0f)), _mm_set1_ps(clamp_finite(mix, 0.0f, 1.0f))};
    PairState p = load_state(left, right);
    for (std::uint32_t first = 0; first < count; first += chunk) {
        const std::uint32_t n = std::min(chunk, count - first);
        float* const l = in_left + first;
        float* const r = in_right + first;
        const ChannelCurve curve_left = curve(left_of(p.prev_driven), l, n, d);
        const ChannelCurve curve_right = curve(right_of(p.prev_driven), r, n, d);
        p.prev_driven = pair(d * l[n - 1], d * r[n - 1]);
        for (std::uint32_t i = 0; i < n; ++i) {
            const __m128 x = pair(l[i], r[i]);
            const __m128 y = out(x, distort(p, x, pair(curve_left.y[i], curve_right.y[i]), g));
            l[i] = left_of(y);
            r[i] = right_of(y);
        }
    }
    store_state(left, right, p);
}

} // namespace

float process_distortion(DistortionState& state, float x, float drive, float tone, float mix,
                         float sample_rate) {
    // A twin runs alongside in the other lane and is dropped.
    DistortionState twin = state;
    float y = x;
    float twin_y = x;
    process_distortion_pair_block(state, twin, &y, &twin_y, 1, drive, tone, mix, sample_rate);
    return y;
}

void process_distortion_pair_block(DistortionState& left, DistortionState& right, float* in_left,
                                   float* in_right, std::uint32_t count, float drive, float tone,
                                   float mix, float sample_rate, WetOnly wet) {
    run_on_simd_path<distortion_pair_block<WetOnly>>(left, right, in_left, in_right, count, drive,
                                                     tone, mix, sample_rate, wet);
}

void process_distortion_pair_block(DistortionState& left, DistortionState& right, float* in_left,
                                   float* in_right, std::uint32_t count, float drive, float tone,
                                   float mix, float sample_rate, WetMixed chain_mix) {
    run_on_simd_path<distortion_pair_block<WetMixed>>(left, right, in_left, in_right, count, drive,
                                                      tone, mix, sample_rate, chain_mix);
}

} // namespace tamsel
