#include "tamsel/src/effects/antialiased_tanh.hpp"

#include "tamsel/src/effects/simd_path.hpp"

#include <emmintrin.h>
#include <initializer_list>

namespace tamsel {

namespace {

// e^x − 1 as scale·(reduced + tail) + (scale − 1), x = n·ln 2 + reduced with scale = 2^n, so
// that a caller can also take e^x − 1 − x without cancellation when n is 0.
struct Expm1Parts {
    __m128 scale;
    __m128 reduced;
    __m128 tail; // e^reduced − 1 − reduced
};

Expm1Parts expm1_parts(__m128 x) {
    // e^±87 stays a normal float.
    x = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-87.0f)), _mm_set1_ps(87.0f));
    const __m128i n = _mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(1.44269504f)));
    const __m128 nf = _mm_cvtepi32_ps(n);
    // ln 2 in two parts, the first short enough that n times it is exact.
    __m128 r = _mm_sub_ps(x, _mm_mul_ps(nf, _mm_set1_ps(0.693359375f)));
    r = _mm_sub_ps(r, _mm_mul_ps(nf, _mm_set1_ps(-2.12194440e-4f)));
    // Taylor series to r^7: |r| <= ln(2)/2 leaves the first omitted term below 2e-8 of r.
    __m128 p = _mm_set1_ps(1.0f / 5040.0f);
    for (const float c : {1.0f / 720.0f, 1.0f / 120.0f, 1.0f / 24.0f, 1.0f / 6.0f, 0.5f}) {
        p = _mm_add_ps(_mm_mul_ps(p, r), _mm_set1_ps(c));
    }
    const __m128 scale =
        _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n, _mm_set1_epi32(127)), 23));
    return {scale, r, _mm_mul_ps(_mm_mul_ps(p, r), r)};
}

__m128 expm1_of(const Expm1Parts& e) {
    return _mm_add_ps(_mm_mul_ps(e.scale, _mm_add_ps(e.reduced, e.tail)),
                      _mm_sub_ps(e.scale, _mm_set1_ps(1.0f)));
}

// ln(1 + w) − w for −1/2 < w <= 0, from the series of 2·artanh(w/(2 + w)).
__m128 log1p_tail(__m128 w) {
    const __m128 s = _mm_div_ps(w, _mm_add_ps(_mm_set1_ps(2.0f), w));
    const __m128 z = _mm_mul_ps(s, s);
    // |s| <= 1/3: the first omitted term is below 2e-8 of the result.
    __m128 p = _mm_set1_ps(1.0f / 13.0f);
    for (const float c : {1.0f / 11.0f, 1.0f / 9.0f, 1.0f / 7.0f, 1.0f / 5.0f, 1.0f / 3.0f}) {
        p = _mm_add_ps(_mm_mul_ps(p, z), _mm_set1_ps(c));
    }
    // 2s − w is −w·s, so both terms have s's sign.
    return _mm_mul_ps(s, _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), _mm_mul_ps(z, p)), w));
}

__m128 select(__m128 mask, __m128 if_set, __m128 otherwise) {
    return _mm_or_ps(_mm_and_ps(mask, if_set), _mm_andnot_ps(mask, otherwise));
}

// With lo and hi the smaller and larger of |u| and |prev| and D = hi − lo,
//   ln cosh hi − ln cosh lo = D·tanh(lo) + (e^−2D − 1 + 2D)·σ + ln(1 + w) − w,
// where σ = 1/(1 + e^2lo) and w = (e^−2D − 1)·σ: the first two terms are positive, the last
// negative and about half the second at most, so each is worked out to its own precision.
__m128 log_cosh_slope(__m128 u, __m128 prev) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 a = _mm_andnot_ps(sign, u);
    const __m128 b = _mm_andnot_ps(sign, prev);
    const __m128 lo = _mm_min_ps(a, b);
    const __m128 d = _mm_sub_ps(_mm_max_ps(a, b), lo);

    const __m128 two_d = _mm_mul_ps(two, d);
    const Expm1Parts fall = expm1_parts(_mm_sub_ps(_mm_setzero_ps(), two_d));
    // e^−2D − 1 + 2D: the first sum is exactly 0 when no scaling took place.
    const __m128 fall_tail =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(fall.scale, fall.reduced), two_d),
                              _mm_sub_ps(fall.scale, one)),
                   _mm_mul_ps(fall.scale, fall.tail));

    const __m128 rise = expm1_of(expm1_parts(_mm_mul_ps(two, lo)));
    const __m128 sigma = _mm_div_ps(one, _mm_add_ps(two, rise)); // (1 − tanh lo)/2
    // tanh lo as rise·σ keeps its precision near 0, as 1 − 2σ once σ is small.
    const __m128 near_zero = _mm_cmpgt_ps(sigma, _mm_set1_ps(0.25f));
    const __m128 tanh_lo =
        select(near_zero, _mm_mul_ps(rise, sigma), _mm_sub_ps(one, _mm_mul_ps(two, sigma)));

    const __m128 w = _mm_mul_ps(expm1_of(fall), sigma);
    const __m128 rest = _mm_add_ps(_mm_mul_ps(fall_tail, sigma), log1p_tail(w));
    // (ln cosh hi − ln cosh lo)/D; D is 0 only where u is ±prev, and rest then too.
    const __m128 slope = _mm_add_ps(tanh_lo, _mm_div_ps(rest, _mm_max_ps(d, _mm_set1_ps(1e-30f))));

    // Over the step: D/|step| is exactly 1 when u and prev share a sign.
    const __m128 step = _mm_sub_ps(u, prev);
    const __m128 ratio = _mm_div_ps(d, _mm_andnot_ps(sign, step));
    const __m128 flip = _mm_xor_ps(_mm_and_ps(_mm_cmplt_ps(a, b), sign), _mm_and_ps(step, sign));
    return _mm_xor_ps(_mm_mul_ps(slope, ratio), flip);
}

// tanh in each lane as e/(2 + e) with e = e^2|x| − 1, which keeps its precision near 0.
__m128 tanh_of(__m128 x) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 magnitude = _mm_andnot_ps(sign, x);
    const __m128 rise = expm1_of(expm1_parts(_mm_add_ps(magnitude, magnitude)));
    const __m128 t = _mm_div_ps(rise, _mm_add_ps(_mm_set1_ps(2.0f), rise));
    return _mm_or_ps(t, _mm_and_ps(x, sign));
}

void curve_steps(const float* v, float* y, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; i += 4) {
        const __m128 u = _mm_loadu_ps(v + i + 1);
        const __m128 prev = _mm_loadu_ps(v + i);
        const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(u, prev));
        const __m128 small = _mm_cmpngt_ps(magnitude, _mm_set1_ps(0.001f));
        // Steps too small for the divided difference take tanh of their midpoint; where all
        // four are, the difference is not needed.
        const int small_lanes = _mm_movemask_ps(small);
        const auto middle = [&] {
            return tanh_of(_mm_mul_ps(_mm_set1_ps(0.5f), _mm_add_ps(u, prev)));
        };
        if (small_lanes == 0xf) {
            _mm_storeu_ps(y + i, middle());
            continue;
        }
        __m128 out = log_cosh_slope(u, prev);
        if (small_lanes != 0) {
            out = select(small, middle(), out);
        }
        _mm_storeu_ps(y + i, out);
    }
}

} // namespace

void antialiased_tanh(const float* v, float* y, std::uint32_t count) {
    run_on_simd_path<curve_steps>(v, y, count);
}

} // namespace tamsel
