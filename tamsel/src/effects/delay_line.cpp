#include "tamsel/src/effects/delay_line.hpp"

#include "tamsel/src/effects/fast_tanh.hpp"
#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/effects/noise.hpp"

#include <cmath>
#include <numbers>

namespace tamsel {

namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

std::size_t ring_length(float sample_rate) {
    const float length = std::ceil(2.5f * sample_rate);
    return std::max<std::size_t>(saturating_index(length, std::numeric_limits<std::size_t>::max()),
                                 2);
}

float limited_time(float time) {
    return at_most(at_least(time, 0.001f), 2.5f);
}

DelayTuning tuning_for(const DelayLine& line, float t) {
    const float nyquist_limit = 0.45f * line.sample_rate;
    DelayTuning tuning;
    tuning.time = t;
    tuning.rate = at_most(at_least(1024.0f / t, 1000.0f), nyquist_limit);
    tuning.tone_step = tuning.rate / line.sample_rate;
    tuning.level = at_most(t / 1.5f, 1.0f);
    tuning.tap =
        line.buffer.tap(at_most(at_least(t * line.sample_rate, 0.0f), line.buffer.longest));
    const float c = clamp_finite(0.18f * tuning.rate, 800.0f, 7500.0f);
    const float corners[4] = {c, 0.85f * c, 0.7f * c, 1.2f * c};
    for (std::size_t i = 0; i < tuning.coef.size(); ++i) {
        const float corner = at_most(at_least(corners[i], 10.0f), nyquist_limit);
        tuning.coef[i] = 1.0f - std::exp(-two_pi * corner / line.sample_rate);
    }
    return tuning;
}

void follow_time(DelayLine& line, float t) {
    if (t != line.tuning.time) {
        line.tuning = tuning_for(line, t);
    }
}

void advance_tone(DelayLine& line) {
    line.tone_phase += line.tuning.tone_step;
    while (line.tone_phase >= 1.0f) {
        line.tone_phase -= 1.0f;
    }
}

float tone_sine(const DelayLine& line) {
    return std::sin(two_pi * line.tone_phase);
}

// One sample of a line whose tuning, tone oscillator and noise are already up to date: draw
// is this sample's noise value, the sine is only read when the tone is on.
float run_line(DelayLine& line, float x, float feedback, float mix, float input_drive, float noise,
               float draw, float tone, float sine) {
    const DelayTuning& tuning = line.tuning;
    // Read before writing: an input comes back D + 1 samples later.
    const float s = line.buffer.read(tuning.tap);

    line.read_state1 += (s - line.read_state1) * tuning.coef[0];
    line.read_state2 += (line.read_state1 - line.read_state2) * tuning.coef[1];

    const float y = line.dc_coef * line.dc_y1 + (line.read_state2 - line.dc_x1);
    line.dc_x1 = line.read_state2;
    line.dc_y1 = y;

    float wet = y + noise * draw * tuning.level;
    if (tone != 0.0f) {
        wet += tuning.level * tone * sine;
    }

    line.feedback_state += (wet - line.feedback_state) * tuning.coef[2];
    // Unity gain for small signals: the saturation alone would lift the loop gain to 1.5 times
    // the feedback, and echoes above a feedback of 2/3 would grow into a saturated drone.
    const float fed_back = fast_tanh(1.5f * line.feedback_state) / 1.5f;
    line.input_state += (x - line.input_state) * tuning.coef[3];

    line.buffer.samples[line.buffer.index] =
        fast_tanh(fed_back * clamp_finite(feedback, -0.97f, 0.97f) +
                  clamp_finite(input_drive, 0.25f, 8.0f) * line.input_state);
    line.buffer.advance();

    return x + (wet - x) * clamp_finite(mix, 0.0f, 1.0f);
}

} // namespace

DelayLine new_delay_line(float sample_rate) {
    return DelayLine{
        .buffer = SampleRing(ring_length(sample_rate)),
        .sample_rate = sample_rate,
        .dc_coef = std::exp(-238.76105f / sample_rate),
        .tuning = {},
    };
}

void reset_delay_line(DelayLine& line) {
    line.buffer.clear();
    line.dc_x1 = 0.0f;
    line.dc_y1 = 0.0f;
    line.input_state = 0.0f;
    line.read_state1 = 0.0f;
    line.read_state2 = 0.0f;
    line.feedback_state = 0.0f;
    line.tone_phase = 0.0f;
}

float process_delay_line(DelayLine& line, float x, float time, float feedback, float mix,
                         float input_drive, float noise, float tone) {
    follow_time(line, limited_time(time));
    advance_tone(line);
    const float sine = tone != 0.0f ? tone_sine(line) : 0.0f;
    const float draw = bipolar_noise(line.noise_state);
    return run_line(line, x, feedback, mix, input_drive, noise, draw, tone, sine);
}

StereoSample process_delay_pair(DelayLine& left, DelayLine& right, StereoSample x, float time,
                                float feedback, float mix, float input_drive, float noise,
                                float tone) {
    process_delay_pair_block(left, right, &x.left, &x.right, 1, time, feedback, mix, input_drive,
                             noise, tone);
    return x;
}

void process_delay_pair_block(DelayLine& left, DelayLine& right, float* in_left, float* in_right,
                              std::uint32_t count, float time, float feedback, float mix,
                              float input_drive, float noise, float tone) {
    const float t = limited_time(time);
    follow_time(left, t);
    if (t != right.tuning.time) {
        // Same rate and ring length: the left tuning is the right one's too.
        right.tuning =
            right.sample_rate == left.sample_rate && right.buffer.size() == left.buffer.size()
                ? left.tuning
                : tuning_for(right, t);
    }
    for (std::uint32_t n = 0; n < count; ++n) {
        advance_tone(left);
        advance_tone(right);
        float sine_l = 0.0f;
        float sine_r = 0.0f;
        if (tone != 0.0f) {
            sine_l = tone_sine(left);
            sine_r = right.tone_phase == left.tone_phase ? sine_l : tone_sine(right);
        }
        // Lines built together carry one noise sequence: a single draw then serves both.
        const bool same_noise = right.noise_state == left.noise_state;
        const float draw_l = bipolar_noise(left.noise_state);
        float draw_r = draw_l;
        if (same_noise) {
            right.noise_state = left.noise_state;
        } else {
            draw_r = bipolar_noise(right.noise_state);
        }
        in_left[n] =
            run_line(left, in_left[n], feedback, mix, input_drive, noise, draw_l, tone, sine_l);
        in_right[n] =
            run_line(right, in_right[n], feedback, mix, input_drive, noise, draw_r, tone, sine_r);
    }
}

} // namespace tamsel
