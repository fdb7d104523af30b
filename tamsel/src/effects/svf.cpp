/*
 * Derives the filter's gains and filters stereo spans in place. A span only reads the gains and
 * mode, both from the left state, so the gains must be refreshed beforehand. Control goes through
 * the SIMD path choice, then the response choice, into a loop that carries both channels' memories
 * in one vector.
 */
#include "tamsel/src/effects/svf.hpp"

#include "tamsel/src/effects/simd_path.hpp"

#include <numbers>
#include <xmmintrin.h>

namespace tamsel {

void reset_svf(SvfState& state) {
    state.ic1 = 0.0f;
    state.ic2 = 0.0f;
}

void update_svf_gains(SvfState& state, float fc, float k, float sample_rate) {
    // A change of k alone skips the tangent and reuses g.
    if (fc != state.cached_cutoff || sample_rate != state.cached_rate) {
        state.cached_cutoff = fc;
        state.cached_rate = sample_rate;
        // refresh_gains caps fc at 0.45 of the rate, which keeps the angle below pi/2, where the
        // tangent diverges.
        state.g = std::tan(std::numbers::pi_v<float> * fc / sample_rate);
    }
    const float g = state.g;
    state.cached_k = k;
    // With g = 2 and k = 0.5, a1 is 1/6, a2 is 1/3 and a3 is 2/3.
    state.a1 = 1.0f / (1.0f + g * (g + k));
    state.a2 = g * state.a1;
    state.a3 = g * state.a2;
}

namespace {

// The span with the response picked once for all its samples.
template <std::uint8_t mode>
void run_pair_span(SvfState& left, SvfState& right, float* x_left, float* x_right,
                   std::uint32_t count, const svf_lanes::PairGains& g, float m) {
    using namespace svf_lanes;
    const __m128 mix = _mm_set1_ps(m);
    __m128 memories = load_memories(left, right);
    for (std::uint32_t n = 0; n < count; ++n) {
        // Checking before every step lets a broken channel restart at the next sample instead of
        // staying NaN to the end of the span.
        memories = checked_memories(left, right, memories);
        const __m128 in = pair(x_left[n], x_right[n]);
        const __m128 out = step_pair(memories, in, g, mode);
        const __m128 mixed = _mm_add_ps(in, _mm_mul_ps(_mm_sub_ps(out, in), mix));
        _mm_store_ss(x_left + n, mixed);
        _mm_store_ss(x_right + n, _mm_shuffle_ps(mixed, mixed, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    // Until this store the states hold stale memories; the next span continues from what is
    // written here.
    store_memories(left, right, memories);
}

void svf_pair_span(SvfState& left, SvfState& right, float* x_left, float* x_right,
                   std::uint32_t count, float damping, float m) {
    const svf_lanes::PairGains g = svf_lanes::pair_gains(left, damping);
    switch (left.mode) {
    case 1:
        run_pair_span<1>(left, right, x_left, x_right, count, g, m);
        break;
    case 2:
        run_pair_span<2>(left, right, x_left, x_right, count, g, m);
        break;
    case 3:
        run_pair_span<3>(left, right, x_left, x_right, count, g, m);
        break;
    default:
        run_pair_span<0>(left, right, x_left, x_right, count, g, m);
        break;
    }
}

} // namespace

void run_svf_pair_span(SvfState& left, SvfState& right, float* x_left, float* x_right,
                       std::uint32_t count, float damping, float m) {
    run_on_simd_path<svf_pair_span>(left, right, x_left, x_right, count, damping, m);
}

} // namespace tamsel
