/*
 * Runs a stereo equaliser of up to five biquad stages in series and computes its magnitude
 * response. A block call first compares the settings with the cached copy and redesigns the stages
 * when they differ or after reset_eq. It then interleaves the channels in chunks of 64 samples,
 * filters each chunk in place and lets a callable combine the result with the untouched input. The
 * band choice in stage_band and the design in biquad_coefficients serve both the audio path and
 * eq_response_db, so the two agree. Filter memories stay in EqState from one call to the next.
 */
#include "tamsel/src/effects/eq.hpp"

#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/effects/simd_path.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <emmintrin.h>
#include <optional>

namespace tamsel {

namespace {

constexpr float two_pi = 6.2831855f;
// Also 1 / (2 * Q) for Q = 0.7071, so sin(w) * sqrt_half is the usual alpha = sin(w) / (2 * Q) at
// that Q.
constexpr float sqrt_half = 0.70710678f;

// The band a stage is designed from, when these settings make it audible.
std::optional<EqBand> stage_band(const EqSettings& s, std::size_t stage) {
    // Each test is worded so that a NaN fails it, which leaves the stage out instead of designing
    // it from NaN. Indices from 4 up fall to the high cut; callers pass 0 to 4.
    switch (stage) {
    case 0:
        if (s.eq_low_cut > 20.0f) {
            return EqBand{EqBandKind::HighPass, s.eq_low_cut, 0.0f, 0.0f};
        }
        break;
    case 1:
        // At a gain of 0 dB the shelf's numerator equals its denominator and the stage would only
        // copy its input, so gains within 0.01 dB of it cost no filtering.
        if (std::fabs(s.eq_low_gain) > 0.01f) {
            return EqBand{EqBandKind::LowShelf, s.eq_low_freq, s.eq_low_gain, 0.0f};
        }
        break;
    case 2:
        if (std::fabs(s.eq_mid_gain) > 0.01f) {
            return EqBand{EqBandKind::Peak, s.eq_mid_freq, s.eq_mid_gain, s.eq_mid_q};
        }
        break;
    case 3:
        if (std::fabs(s.eq_high_gain) > 0.01f) {
            return EqBand{EqBandKind::HighShelf, s.eq_high_freq, s.eq_high_gain, 0.0f};
        }
        break;
    default:
        if (s.eq_high_cut < 20000.0f) {
            return EqBand{EqBandKind::LowPass, s.eq_high_cut, 0.0f, 0.0f};
        }
        break;
    }
    return std::nullopt;
}

// Dividing by a0 here leaves the filter loops with five coefficients and no division per sample.
BiquadCoefficients normalised(float b0, float b1, float b2, float a0, float a1, float a2) {
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Lane i of v.
float lane(__m128 v, std::size_t i) {
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v);
    return lanes[i];
}

// One stage over a span of interleaved stereo samples: lane 0 left, lane 1 right, each lane the
// scalar transposed form's operations in their order.
void filter_span(EqStage& stage, float* stereo, std::uint32_t count) {
    const BiquadCoefficients& c = stage.coefficients;
    const __m128 b0 = _mm_set1_ps(c.b0);
    const __m128 b1 = _mm_set1_ps(c.b1);
    const __m128 b2 = _mm_set1_ps(c.b2);
    const __m128 a1 = _mm_set1_ps(c.a1);
    const __m128 a2 = _mm_set1_ps(c.a2);
    // Lanes 2 and 3 start at zero and get zero input, so they stay zero and carry nothing.
    __m128 s1 = _mm_setr_ps(stage.left.s1, stage.right.s1, 0.0f, 0.0f);
    __m128 s2 = _mm_setr_ps(stage.left.s2, stage.right.s2, 0.0f, 0.0f);
    for (std::uint32_t n = 0; n < count; ++n) {
        auto* const pair = reinterpret_cast<__m64*>(stereo + 2 * n);
        const __m128 x = _mm_loadl_pi(_mm_setzero_ps(), pair);
        // y needs the old s1, and the new s1 needs the old s2, so the three updates must stay in
        // this order. From zero memories an input of 1 gives y = b0, s1 = b1 - a1 * b0 and s2 = b2
        // - a2 * b0.
        const __m128 y = _mm_add_ps(_mm_mul_ps(b0, x), s1);
        s1 = settle_to_zero(_mm_add_ps(_mm_sub_ps(_mm_mul_ps(b1, x), _mm_mul_ps(a1, y)), s2));
        s2 = settle_to_zero(_mm_sub_ps(_mm_mul_ps(b2, x), _mm_mul_ps(a2, y)));
        _mm_storel_pi(pair, y);
    }
    stage.left = {lane(s1, 0), lane(s2, 0)};
    stage.right = {lane(s1, 1), lane(s2, 1)};
}

// Two stages in turn over a span, a in lanes 0 and 1 and b in lanes 2 and 3 of one vector: b
// takes each sample one step after a gave it. Each lane does filter_span's operations.
void filter_pair_span(EqStage& a, EqStage& b, float* stereo, std::uint32_t count) {
    const BiquadCoefficients& p = a.coefficients;
    const BiquadCoefficients& q = b.coefficients;
    const __m128 b0 = _mm_setr_ps(p.b0, p.b0, q.b0, q.b0);
    const __m128 b1 = _mm_setr_ps(p.b1, p.b1, q.b1, q.b1);
    const __m128 b2 = _mm_setr_ps(p.b2, p.b2, q.b2, q.b2);
    const __m128 a1 = _mm_setr_ps(p.a1, p.a1, q.a1, q.a1);
    const __m128 a2 = _mm_setr_ps(p.a2, p.a2, q.a2, q.a2);
    __m128 s1 = _mm_setr_ps(a.left.s1, a.right.s1, b.left.s1, b.right.s1);
    __m128 s2 = _mm_setr_ps(a.left.s2, a.right.s2, b.left.s2, b.right.s2);
    const auto step = [&](__m128 x, __m128 keep) {
        const __m128 y = _mm_add_ps(_mm_mul_ps(b0, x), s1);
        const __m128 next1 =
            settle_to_zero(_mm_add_ps(_mm_sub_ps(_mm_mul_ps(b1, x), _mm_mul_ps(a1, y)), s2));
        const __m128 next2 = settle_to_zero(_mm_sub_ps(_mm_mul_ps(b2, x), _mm_mul_ps(a2, y)));
        // Lanes set in keep stay as they were: a stage with no sample this step.
        s1 = _mm_or_ps(_mm_and_ps(keep, s1), _mm_andnot_ps(keep, next1));
        s2 = _mm_or_ps(_mm_and_ps(keep, s2), _mm_andnot_ps(keep, next2));
        return y;
    };
    const auto pair_at = [&](std::uint32_t n) { return reinterpret_cast<__m64*>(stereo + 2 * n); };
    // All bits set is a NaN when read as a float, so these masks may only go through bitwise
    // operations.
    const __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
    const __m128 none = _mm_setzero_ps();
    // movelh joins the low halves of its operands: upper has lanes 2 and 3 set and holds b's
    // memories, lower has lanes 0 and 1 set and holds a's.
    const __m128 upper = _mm_movelh_ps(none, all);
    const __m128 lower = _mm_movelh_ps(all, none);
    // b waits for a's first sample, then each step feeds it a's last output.
    __m128 y = step(_mm_loadl_pi(none, pair_at(0)), upper);
    for (std::uint32_t n = 1; n < count; ++n) {
        // Lanes 0 and 1 take the new sample for a, lanes 2 and 3 take a's previous output for b.
        // The high half of the result is therefore sample n - 1 after both stages.
        y = step(_mm_movelh_ps(_mm_loadl_pi(none, pair_at(n)), y), none);
        _mm_storeh_pi(pair_at(n - 1), y);
    }
    // Flushes a's last output through b. Without the lower mask, a would take the zero input as a
    // real sample and its memories would be one step ahead at the next chunk.
    y = step(_mm_movelh_ps(none, y), lower);
    _mm_storeh_pi(pair_at(count - 1), y);
    a.left = {lane(s1, 0), lane(s2, 0)};
    a.right = {lane(s1, 1), lane(s2, 1)};
    b.left = {lane(s1, 2), lane(s2, 2)};
    b.right = {lane(s1, 3), lane(s2, 3)};
}

} // namespace

BiquadCoefficients biquad_coefficients(const EqBand& band, float sample_rate) {
    // Keeps w strictly between 0 and pi, so that sin(w) and with it alpha stay positive. At 48000
    // Hz the upper limit is 23520 Hz; a NaN frequency becomes 10 Hz.
    const float f = clamp_finite(band.freq, 10.0f, 0.49f * sample_rate);
    const float w = two_pi * f / sample_rate;
    const float c = std::cos(w);
    const float s = std::sin(w);
    // Square root of the linear gain: the peak multiplies alpha by A above and divides it by A
    // below, which gives A * A at the centre. For +12 dB, A is about 1.995 and A * A about 3.98.
    const float A = std::pow(10.0f, band.gain / 40.0f);
    const float beta = 2.0f * std::sqrt(A) * s * sqrt_half;
    switch (band.kind) {
    case EqBandKind::HighPass:
    case EqBandKind::LowPass: {
        const float alpha = s * sqrt_half;
        const bool low_pass = band.kind == EqBandKind::LowPass;
        // Scaled for unity gain in the passband. At 0 Hz the low pass sums to 2 * (1 - c) both
        // above and below, while the high pass numerator sums to 0.
        const float b0 = low_pass ? 0.5f * (1.0f - c) : 0.5f * (1.0f + c);
        const float b1 = low_pass ? 1.0f - c : -(1.0f + c);
        return normalised(b0, b1, b0, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
    }
    case EqBandKind::Peak: {
        // The floor keeps a zero or NaN q from reaching the division.
        const float alpha = s / (2.0f * at_least(band.q, 0.1f));
        return normalised(1.0f + alpha * A, -2.0f * c, 1.0f - alpha * A, 1.0f + alpha / A,
                          -2.0f * c, 1.0f - alpha / A);
    }
    case EqBandKind::LowShelf:
        return normalised(
            A * ((A + 1.0f) - (A - 1.0f) * c + beta), 2.0f * A * ((A - 1.0f) - (A + 1.0f) * c),
            A * ((A + 1.0f) - (A - 1.0f) * c - beta), (A + 1.0f) + (A - 1.0f) * c + beta,
            -2.0f * ((A - 1.0f) + (A + 1.0f) * c), (A + 1.0f) + (A - 1.0f) * c - beta);
    case EqBandKind::HighShelf:
        return normalised(
            A * ((A + 1.0f) + (A - 1.0f) * c + beta), -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c),
            A * ((A + 1.0f) + (A - 1.0f) * c - beta), (A + 1.0f) - (A - 1.0f) * c + beta,
            2.0f * ((A - 1.0f) - (A + 1.0f) * c), (A + 1.0f) - (A - 1.0f) * c - beta);
    }
    // Reached only by a value outside the enumerators; the default coefficients pass the signal
    // unchanged.
    return {};
}

void update_eq_stages(EqState& state, const EqSettings& settings) {
    for (std::size_t i = 0; i < eq_stage_count; ++i) {
        EqStage& stage = state.stages[i];
        const std::optional<EqBand> band = stage_band(settings, i);
        if (!band) {
            // The memories are left stale here, which is harmless because they are cleared when
            // the stage comes back.
            stage.active = false;
            continue;
        }
        stage.coefficients = biquad_coefficients(*band, state.sample_rate);
        // Clearing on every rebuild would cut off the ringing of a stage whose settings merely
        // moved, and would be heard as a click.
        if (!stage.active) {
            stage.left = {};
            stage.right = {};
            stage.active = true;
        }
    }
    state.cached = settings;
    state.initialised = true;
}

void reset_eq(EqState& state) {
    // Forces a rebuild even when the next settings equal the cached ones; otherwise the stages
    // switched off below would stay off. That rebuild is also what zeroes the memories.
    state.initialised = false;
    for (EqStage& stage : state.stages) {
        stage.active = false;
    }
}

void process_eq(EqState& state, const EqSettings& settings, float& left, float& right) {
    process_eq_block(state, settings, &left, &right, 1);
}

namespace {

// The channels interleaved for the stages, four samples at a time.
void interleave(const float* left, const float* right, float* stereo, std::uint32_t count) {
    // stereo must be 16-byte aligned for the aligned stores; left and right need not be.
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 l = _mm_loadu_ps(left + i);
        const __m128 r = _mm_loadu_ps(right + i);
        _mm_store_ps(stereo + 2 * i, _mm_unpacklo_ps(l, r));
        _mm_store_ps(stereo + 2 * i + 4, _mm_unpackhi_ps(l, r));
    }
    for (; i < count; ++i) {
        stereo[2 * i] = left[i];
        stereo[2 * i + 1] = right[i];
    }
}

// The filtered interleaved samples split back into their channels, four at a time, each written
// over its input as `out` gives it.
template <typename Out>
void write_out(const float* stereo, float* left, float* right, std::uint32_t count, Out out) {
    // The channel buffers still hold the dry input, since the stages worked on the interleaved
    // copy. `out` must accept both vectors and single floats, and takes dry first, then filtered.
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 a = _mm_load_ps(stereo + 2 * i);
        const __m128 b = _mm_load_ps(stereo + 2 * i + 4);
        const __m128 wet_left = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 wet_right = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(left + i, out(_mm_loadu_ps(left + i), wet_left));
        _mm_storeu_ps(right + i, out(_mm_loadu_ps(right + i), wet_right));
    }
    for (; i < count; ++i) {
        left[i] = out(left[i], stereo[2 * i]);
        right[i] = out(right[i], stereo[2 * i + 1]);
    }
}

template <typename Out>
void eq_block(EqState& state, const EqSettings& settings, float* left, float* right,
              std::uint32_t count, Out out) {
    // A rebuild that is due waits for the next call that has samples.
    if (count == 0) {
        return;
    }
    // Settings with a NaN never compare equal; rebuilding once per span gives the same stages.
    if (!state.initialised || !(state.cached == settings)) {
        update_eq_stages(state, settings);
    }
    // With no stage present the signal passes as it is, which mixes into itself.
    if (std::none_of(state.stages.begin(), state.stages.end(),
                     [](const EqStage& stage) { return stage.active; })) {
        for (std::uint32_t i = 0; i < count; ++i) {
            left[i] = out(left[i], left[i]);
            right[i] = out(right[i], right[i]);
        }
        return;
    }
    // A stage needs only its own memories and the stage before it, so stage by stage over the
    // span gives what sample by sample gives. The channels are interleaved once for all stages.
    constexpr std::uint32_t chunk = 64;
    alignas(16) std::array<float, 2 * chunk> stereo;
    for (std::uint32_t first = 0; first < count; first += chunk) {
        // A span of 150 samples runs as 64, 64 and 22.
        const std::uint32_t n = std::min(chunk, count - first);
        interleave(left + first, right + first, stereo.data(), n);
        // Two stages share a vector; an odd one out runs alone.
        EqStage* waiting = nullptr;
        // Inactive stages are skipped without breaking the order: with stages 0, 2 and 3 active, 0
        // and 2 run as a pair, then 3 alone.
        for (EqStage& stage : state.stages) {
            if (!stage.active) {
                continue;
            }
            if (waiting == nullptr) {
                waiting = &stage;
                continue;
            }
            filter_pair_span(*waiting, stage, stereo.data(), n);
            waiting = nullptr;
        }
        if (waiting != nullptr) {
            filter_span(*waiting, stereo.data(), n);
        }
        write_out(stereo.data(), left + first, right + first, n, out);
    }
}

} // namespace

// The two overloads differ only in the callable type, so each gets its own instance of eq_block
// with the mixing built in.
void process_eq_block(EqState& state, const EqSettings& settings, float* left, float* right,
                      std::uint32_t count, WetOnly wet) {
    run_on_simd_path<eq_block<WetOnly>>(state, settings, left, right, count, wet);
}

void process_eq_block(EqState& state, const EqSettings& settings, float* left, float* right,
                      std::uint32_t count, WetMixed mix) {
    run_on_simd_path<eq_block<WetMixed>>(state, settings, left, right, count, mix);
}

// Evaluates each stage's transfer function on the unit circle at freq and adds the decibels, as
// stages in series multiply. With no stage on, the result is 0 dB.
float eq_response_db(const EqSettings& settings, float freq, float sample_rate) {
    const float w = two_pi * freq / sample_rate;
    const float cos1 = std::cos(w);
    const float sin1 = std::sin(w);
    const float cos2 = std::cos(2.0f * w);
    const float sin2 = std::sin(2.0f * w);
    float total = 0.0f;
    for (std::size_t i = 0; i < eq_stage_count; ++i) {
        const std::optional<EqBand> band = stage_band(settings, i);
        if (!band) {
            continue;
        }
        const BiquadCoefficients c = biquad_coefficients(*band, sample_rate);
        const float num_re = c.b0 + c.b1 * cos1 + c.b2 * cos2;
        // The sine terms of both numerator and denominator drop their minus sign, which a squared
        // magnitude doesn't show.
        const float num_im = c.b1 * sin1 + c.b2 * sin2;
        const float den_re = 1.0f + c.a1 * cos1 + c.a2 * cos2;
        const float den_im = c.a1 * sin1 + c.a2 * sin2;
        const float magnitude_squared =
            (num_re * num_re + num_im * num_im) / (den_re * den_re + den_im * den_im);
        // The factor is 10 because the magnitude is already squared. The floor limits a stage to
        // -120 dB and keeps the logarithm off zero, as for a low cut at 0 Hz.
        total += 10.0f * std::log10(at_least(magnitude_squared, 1e-12f));
    }
    return total;
}

} // namespace tamsel
