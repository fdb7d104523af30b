#include "tamsel/src/effects/distortion.hpp"

#include "tamsel/src/effects/fast_tanh.hpp"
#include "tamsel/src/effects/finite_math.hpp"

#include <cmath>

namespace tamsel {

namespace {

// ln(cosh v) in a form that cannot overflow; double keeps the divided difference accurate
// when consecutive inputs are close.
double log_cosh(double v) {
    const double a = std::fabs(v);
    return std::log1p(std::exp(-2.0 * a)) + a - 0.6931471805599453;
}

// First-order antiderivative anti-aliasing of tanh; reuses ln(cosh) of the previous input.
float saturate(DistortionState& state, float u) {
    const double log_cosh_u = log_cosh(u);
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

namespace {

void follow_rate(DistortionState& state, float sample_rate) {
    if (sample_rate != state.cached_rate) {
        state.tone_coef = std::exp(-6283.1855f / sample_rate);
        state.follower_coef = 1.0f - std::exp(-1.0f / (0.05f * sample_rate));
        state.cached_rate = sample_rate;
    }
}

// One sample with the tone and mix already limited to 0..1 and the coefficients up to date.
inline float distort(DistortionState& state, float x, float drive, float tone, float mix) {
    const float u = at_least(drive, 1.0f) * x;
    const float y = saturate(state, u);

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

float process_distortion(DistortionState& state, float x, float drive, float tone, float mix,
                         float sample_rate) {
    follow_rate(state, sample_rate);
    return distort(state, x, drive, clamp_finite(tone, 0.0f, 1.0f), clamp_finite(mix, 0.0f, 1.0f));
}

void process_distortion_pair_block(DistortionState& left, DistortionState& right, float* in_left,
                                   float* in_right, std::uint32_t count, float drive, float tone,
                                   float mix, float sample_rate) {
    follow_rate(left, sample_rate);
    follow_rate(right, sample_rate);
    const float t = clamp_finite(tone, 0.0f, 1.0f);
    const float m = clamp_finite(mix, 0.0f, 1.0f);
    for (std::uint32_t n = 0; n < count; ++n) {
        in_left[n] = distort(left, in_left[n], drive, t, m);
        in_right[n] = distort(right, in_right[n], drive, t, m);
    }
}

} // namespace tamsel
