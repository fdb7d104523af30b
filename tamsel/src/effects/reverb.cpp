#include "tamsel/src/effects/reverb.hpp"

#include "tamsel/src/effects/finite_math.hpp"

#include <algorithm>
#include <cstdint>
#include <emmintrin.h>
#include <limits>
#include <span>

namespace tamsel {

namespace {

constexpr std::array<float, reverb_comb_count> comb_tunings_l{1116, 1188, 1277, 1356,
                                                              1422, 1491, 1557, 1617};
constexpr std::array<float, reverb_allpass_count> allpass_tunings_l{556, 441, 341, 225};
constexpr std::array<float, reverb_allpass_count> allpass_tunings_r{579, 464, 364, 248};
constexpr float stereo_spread = 23.0f;
constexpr float input_gain = 0.015f;

// Rings stay below an eighth of the int32 range, so a quad's positions cannot overflow.
constexpr std::size_t longest_ring = std::numeric_limits<std::int32_t>::max() / 8;

std::size_t scaled_length(float tuning, float scale) {
    return std::max<std::size_t>(saturating_index(tuning * scale, longest_ring), 2);
}

RingQuad scaled_quad(std::span<const float, ring_quad_size> tunings, float scale) {
    return RingQuad({scaled_length(tunings[0], scale), scaled_length(tunings[1], scale),
                     scaled_length(tunings[2], scale), scaled_length(tunings[3], scale)});
}

std::array<float, reverb_comb_count> spread(std::array<float, reverb_comb_count> tunings) {
    for (float& tuning : tunings) {
        tuning += stereo_spread;
    }
    return tunings;
}

// The four combs of a quad are independent, so their filter steps run as SSE2 vectors; the
// sum stays in comb order.
inline float run_combs(CombBank& combs, float x, float feedback, float damp) {
    const __m128 keep = _mm_set1_ps(1.0f - damp);
    const __m128 damping = _mm_set1_ps(damp);
    const __m128 feedbacks = _mm_set1_ps(feedback);
    const __m128 input = _mm_set1_ps(x);
    float sum = 0.0f;
    for (CombQuad& quad : combs) {
        RingQuad& rings = quad.rings;
        float* const data = rings.samples.data();
        const std::array<std::int32_t, ring_quad_size>& at = rings.position;
        const std::array<float, ring_quad_size> y{data[at[0]], data[at[1]], data[at[2]],
                                                  data[at[3]]};
        const __m128 stores = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(y.data()), keep),
                                         _mm_mul_ps(_mm_loadu_ps(quad.stores.data()), damping));
        _mm_storeu_ps(quad.stores.data(), stores);
        std::array<float, ring_quad_size> written;
        _mm_storeu_ps(written.data(), _mm_add_ps(input, _mm_mul_ps(stores, feedbacks)));
        for (std::size_t i = 0; i < ring_quad_size; ++i) {
            data[at[i]] = written[i];
        }
        rings.advance();
        for (float v : y) {
            sum += v;
        }
    }
    return sum;
}

float run_allpasses(AllpassBank& rings, float s) {
    float* const data = rings.samples.data();
    for (std::size_t i = 0; i < ring_quad_size; ++i) {
        float& slot = data[rings.position[i]];
        const float b = slot;
        slot = s + 0.5f * b;
        s = b - s;
    }
    rings.advance();
    return s;
}

} // namespace

CombBank new_comb_bank(const std::array<float, reverb_comb_count>& tunings, float scale) {
    const std::span<const float> all(tunings);
    return {CombQuad{scaled_quad(all.first<ring_quad_size>(), scale)},
            CombQuad{scaled_quad(all.last<ring_quad_size>(), scale)}};
}

AllpassBank new_allpass_bank(const std::array<float, reverb_allpass_count>& tunings, float scale) {
    return scaled_quad(tunings, scale);
}

ReverbState new_reverb(float sample_rate) {
    const float scale = sample_rate / 44100.0f;
    return ReverbState{
        .predelay = SampleRing(
            saturating_index(0.25f * sample_rate, std::numeric_limits<std::size_t>::max() - 1) + 1),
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
        for (CombQuad& quad : *bank) {
            quad.rings.clear();
            quad.stores.fill(0.0f);
        }
    }
    state.allpasses_l.clear();
    state.allpasses_r.clear();
}

void set_reverb_predelay(ReverbState& state, float seconds) {
    const float samples = clamp_finite(seconds, 0.0f, 0.25f) * state.sample_rate;
    state.predelay_samples = saturating_index(samples, state.predelay.size() - 1);
}

StereoSample process_reverb(ReverbState& state, float in_left, float in_right, float size,
                            float damp, float width) {
    StereoSample out{in_left, in_right};
    process_reverb_block(state, &out.left, &out.right, 1, size, damp, width);
    return out;
}

void process_reverb_block(ReverbState& state, float* left, float* right, std::uint32_t count,
                          float size, float damp, float width) {
    const float feedback = 0.28f * size + 0.7f;
    const float damping = 0.4f * damp;
    const float wet1 = 0.5f * width + 0.5f;
    const float wet2 = 0.5f * (1.0f - width);
    for (std::uint32_t n = 0; n < count; ++n) {
        float x = (left[n] + right[n]) * input_gain;
        if (state.predelay_samples != 0) {
            SampleRing& ring = state.predelay;
            ring.samples[ring.index] = x;
            x = ring.behind(state.predelay_samples);
            ring.advance();
        }
        const float l =
            run_allpasses(state.allpasses_l, run_combs(state.combs_l, x, feedback, damping));
        const float r =
            run_allpasses(state.allpasses_r, run_combs(state.combs_r, x, feedback, damping));
        left[n] = wet1 * l + wet2 * r;
        right[n] = wet1 * r + wet2 * l;
    }
}

} // namespace tamsel
