#include "tamsel/src/effects/distortion.hpp"

#include "tamsel/src/effects/fast_tanh.hpp"
#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/effects/log_cosh.hpp"

#include <cmath>

namespace tamsel {

namespace {

// First-order antiderivative anti-aliasing of tanh; reuses ln(cosh) of the previous input.
// Double keeps the divided difference accurate when consecutive inputs are close.
float saturate(DistortionState& state, float u, double log_cosh_u) {
    const float step = u - state.prev_driven;
    float y;
    if (std::fabs(step) > 0.001f) {
        y = static_cast<float>((log_cosh_u - state.prev_log_cosh) / static_cast<double>(step));
    } else {
        y = fast_tanh(0.5f * (u + state.prev_driven));
    }
    state.prev_driven = u;
    state.prev_log_cosh = log_cosh_u;
    return y;
}

} // namespace

void reset_distortion(DistortionState& state) {
    state.tone_state = 0.0f;
    state.prev_driven = 0.0f;
    state.prev_log_cosh = 0.0;
    state.in_power = 0.0f;
    state.out_power = 0.0f;
    state.auto_gain = 1.0f;
}

float driven_input(float x, float drive) {
    return at_least(drive, 1.0f) * x;
}

namespace {

void follow_rate(DistortionState& state, float sample_rate) {
    if (sample_rate != state.cached_rate) {
        state.tone_coef = std::exp(-6283.1855f / sample_rate);
        state.follower_coef = 1.0f - std::exp(-1.0f / (0.05f * sample_rate));
        state.cached_rate = sample_rate;
    }
}

// distort with the tone and mix already limited to 0..1 and the coefficients up to date.
inline float distort_limited(DistortionState& state, float x, float u, double log_cosh_u,
                             float tone, float mix) {
    const float y = saturate(state, u, log_cosh_u);

    state.tone_state = (1.0f - state.tone_coef) * y + state.tone_coef * state.tone_state;
    const float s = state.tone_state + tone * (y - state.tone_state);

    // Decaying by a factor (rather than by a flushed difference) lets silence reach exact zero.
    const float keep = 1.0f - state.follower_coef;
    state.in_power = state.in_power * keep + x * x * state.follower_coef;
    state.out_power = state.out_power * keep + s * s * state.follower_coef;
    if (state.in_power > 1e-10f && state.out_power > 1e-10f) {
        state.auto_gain = clamp_finite(std::sqrt(state.in_power / state.out_power), 0.02f, 4.0f);
    }

    return x + (s * state.auto_gain - x) * mix;
}

} // namespace

float distort(DistortionState& state, float x, float u, double log_cosh_u, float tone, float mix,
              float sample_rate) {
    follow_rate(state, sample_rate);
    return distort_limited(state, x, u, log_cosh_u, clamp_finite(tone, 0.0f, 1.0f),
                           clamp_finite(mix, 0.0f, 1.0f));
}

float process_distortion(DistortionState& state, float x, float drive, float tone, float mix,
                         float sample_rate) {
    const float u = driven_input(x, drive);
    const double log_cosh_u = _mm_cvtsd_f64(log_cosh_pair(_mm_set_sd(u)));
    return distort(state, x, u, log_cosh_u, tone, mix, sample_rate);
}

StereoSample process_distortion_pair(DistortionState& left, DistortionState& right, StereoSample x,
                                     float drive, float tone, float mix, float sample_rate) {
    process_distortion_pair_block(left, right, &x.left, &x.right, 1, drive, tone, mix, sample_rate);
    return x;
}

void process_distortion_pair_block(DistortionState& left, DistortionState& right, float* in_left,
                                   float* in_right, std::uint32_t count, float drive, float tone,
                                   float mix, float sample_rate) {
    follow_rate(left, sample_rate);
    follow_rate(right, sample_rate);
    const float t = clamp_finite(tone, 0.0f, 1.0f);
    const float m = clamp_finite(mix, 0.0f, 1.0f);
    for (std::uint32_t n = 0; n < count; ++n) {
        const float x_l = in_left[n];
        const float x_r = in_right[n];
        const float u_l = driven_input(x_l, drive);
        const float u_r = driven_input(x_r, drive);
        const __m128d curves = log_cosh_pair(_mm_set_pd(u_r, u_l));
        in_left[n] = distort_limited(left, x_l, u_l, _mm_cvtsd_f64(curves), t, m);
        in_right[n] =
            distort_limited(right, x_r, u_r, _mm_cvtsd_f64(_mm_unpackhi_pd(curves, curves)), t, m);
    }
}

} // namespace tamsel
