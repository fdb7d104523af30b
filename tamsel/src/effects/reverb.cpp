#include "tamsel/src/effects/reverb.hpp"

#include "tamsel/src/effects/finite_math.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace tamsel {

namespace {

constexpr std::array<float, reverb_comb_count> comb_tunings_l{1116, 1188, 1277, 1356,
                                                              1422, 1491, 1557, 1617};
constexpr std::array<float, reverb_allpass_count> allpass_tunings_l{556, 441, 341, 225};
constexpr std::array<float, reverb_allpass_count> allpass_tunings_r{579, 464, 364, 248};
constexpr float stereo_spread = 23.0f;
constexpr float input_gain = 0.015f;

std::size_t scaled_length(float tuning, float scale) {
    const std::size_t length =
        saturating_index(tuning * scale, std::numeric_limits<std::size_t>::max());
    return std::max<std::size_t>(length, 2);
}

std::array<float, reverb_comb_count> spread(std::array<float, reverb_comb_count> tunings) {
    for (float& tuning : tunings) {
        tuning += stereo_spread;
    }
    return tunings;
}

float run_combs(CombBank& combs, float x, float feedback, float damp) {
    float sum = 0.0f;
    for (CombFilter& comb : combs) {
        float& slot = comb.buffer.samples[comb.buffer.index];
        const float y = slot;
        comb.store = y * (1.0f - damp) + comb.store * damp;
        slot = x + comb.store * feedback;
        comb.buffer.advance();
        sum += y;
    }
    return sum;
}

float run_allpasses(AllpassBank& allpasses, float s) {
    for (AllpassFilter& allpass : allpasses) {
        float& slot = allpass.buffer.samples[allpass.buffer.index];
        const float b = slot;
        slot = s + 0.5f * b;
        allpass.buffer.advance();
        s = b - s;
    }
    return s;
}

} // namespace

CombBank new_comb_bank(const std::array<float, reverb_comb_count>& tunings, float scale) {
    return [&]<std::size_t... i>(std::index_sequence<i...>) {
        return CombBank{CombFilter{SampleRing(scaled_length(tunings[i], scale))}...};
    }(std::make_index_sequence<reverb_comb_count>{});
}

AllpassBank new_allpass_bank(const std::array<float, reverb_allpass_count>& tunings,
                             float scale) {
    return [&]<std::size_t... i>(std::index_sequence<i...>) {
        return AllpassBank{AllpassFilter{SampleRing(scaled_length(tunings[i], scale))}...};
    }(std::make_index_sequence<reverb_allpass_count>{});
}

ReverbState new_reverb(float sample_rate) {
    const float scale = sample_rate / 44100.0f;
    return ReverbState{
        .predelay = SampleRing(saturating_index(0.25f * sample_rate,
                                                std::numeric_limits<std::size_t>::max() - 1) +
                               1),
        .combs_l = new_comb_bank(comb_tunings_l, scale),
        .combs_r = new_comb_bank(spread(comb_tunings_l), scale),
        .allpasses_l = new_allpass_bank(allpass_tunings_l, scale),
        .allpasses_r = new_allpass_bank(allpass_tunings_r, scale),
        .sample_rate = sample_rate,
    };
}

void reset_reverb(ReverbState& state) {
    // The pre-delay's write position is kept, only its contents go.
    std::fill(state.predelay.samples.begin(), state.predelay.samples.end(), 0.0f);
    for (CombBank* bank : {&state.combs_l, &state.combs_r}) {
        for (CombFilter& comb : *bank) {
            comb.buffer.clear();
            comb.store = 0.0f;
        }
    }
    for (AllpassBank* bank : {&state.allpasses_l, &state.allpasses_r}) {
        for (AllpassFilter& allpass : *bank) {
            allpass.buffer.clear();
        }
    }
}

void set_reverb_predelay(ReverbState& state, float seconds) {
    const float samples = clamp_finite(seconds, 0.0f, 0.25f) * state.sample_rate;
    state.predelay_samples = saturating_index(samples, state.predelay.size() - 1);
}

StereoSample process_reverb(ReverbState& state, float in_left, float in_right, float size,
                            float damp, float width) {
    const float feedback = 0.28f * size + 0.7f;
    const float damping = 0.4f * damp;
    const float wet1 = 0.5f * width + 0.5f;
    const float wet2 = 0.5f * (1.0f - width);

    float x = (in_left + in_right) * input_gain;
    if (state.predelay_samples != 0) {
        SampleRing& ring = state.predelay;
        ring.samples[ring.index] = x;
        x = ring.behind(state.predelay_samples);
        ring.advance();
    }

    const float left = run_allpasses(state.allpasses_l, run_combs(state.combs_l, x, feedback, damping));
    const float right =
        run_allpasses(state.allpasses_r, run_combs(state.combs_r, x, feedback, damping));
    return {wet1 * left + wet2 * right, wet1 * right + wet2 * left};
}

} // namespace tamsel
