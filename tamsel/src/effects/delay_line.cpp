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

void update_tones(DelayLine& line, float t) {
    const float nyquist_limit = 0.45f * line.sample_rate;
    line.cached_time = t;
    line.cached_rate = at_most(at_least(1024.0f / t, 1000.0f), nyquist_limit);
    const float c = clamp_finite(0.18f * line.cached_rate, 800.0f, 7500.0f);
    const float corners[4] = {c, 0.85f * c, 0.7f * c, 1.2f * c};
    for (std::size_t i = 0; i < line.coef.size(); ++i) {
        const float corner = at_most(at_least(corners[i], 10.0f), nyquist_limit);
        line.coef[i] = 1.0f - std::exp(-two_pi * corner / line.sample_rate);
    }
}

} // namespace

DelayLine new_delay_line(float sample_rate) {
    return DelayLine{
        .buffer = SampleRing(ring_length(sample_rate)),
        .sample_rate = sample_rate,
        .dc_coef = std::exp(-238.76105f / sample_rate),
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
    const float t = at_most(at_least(time, 0.001f), 2.5f);
    if (t != line.cached_time) {
        update_tones(line, t);
    }

    // Read before writing: an input comes back D + 1 samples later.
    const std::size_t length = line.buffer.size();
    const float delay = at_most(at_least(t * line.sample_rate, 0.0f),
                                  static_cast<float>(length - 1));
    const float s = line.buffer.read_delayed(delay);

    line.read_state1 += (s - line.read_state1) * line.coef[0];
    line.read_state2 += (line.read_state1 - line.read_state2) * line.coef[1];

    const float y = line.dc_coef * line.dc_y1 + (line.read_state2 - line.dc_x1);
    line.dc_x1 = line.read_state2;
    line.dc_y1 = y;

    const float level = at_most(t / 1.5f, 1.0f);
    float wet = y + noise * bipolar_noise(line.noise_state) * level;

    line.tone_phase += line.cached_rate / line.sample_rate;
    while (line.tone_phase >= 1.0f) {
        line.tone_phase -= 1.0f;
    }
    if (tone != 0.0f) {
        wet += level * tone * std::sin(two_pi * line.tone_phase);
    }

    line.feedback_state += (wet - line.feedback_state) * line.coef[2];
    // Unity gain for small signals: the saturation alone would lift the loop gain to 1.5 times
    // the feedback, and echoes above a feedback of 2/3 would grow into a saturated drone.
    const float fed_back = fast_tanh(1.5f * line.feedback_state) / 1.5f;
    line.input_state += (x - line.input_state) * line.coef[3];

    line.buffer.samples[line.buffer.index] =
        fast_tanh(fed_back * clamp_finite(feedback, -0.97f, 0.97f) +
                  clamp_finite(input_drive, 0.25f, 8.0f) * line.input_state);
    line.buffer.advance();

    return x + (wet - x) * clamp_finite(mix, 0.0f, 1.0f);
}

} // namespace tamsel
