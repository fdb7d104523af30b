#pragma once

#include <emmintrin.h>

namespace tamsel {

namespace log_cosh_detail {

inline __m128d splat(double v) {
    return _mm_set1_pd(v);
}

// Lanewise p * x + c.
inline __m128d step(__m128d p, __m128d x, double c) {
    return _mm_add_pd(_mm_mul_pd(p, x), splat(c));
}

inline __m128d select(__m128d mask, __m128d yes, __m128d no) {
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

// e^x for x in [-40, 0]: x = k ln 2 + r with |r| <= ln 2 / 2, e^r by its Taylor series to
// r^13 (relative error below 1e-17), 2^k through the exponent bits.
inline __m128d exp_of_negative(__m128d x) {
    // Adding 1.5 * 2^52 rounds to an integer held in the low mantissa bits.
    const __m128d shifter = splat(0x1.8p52);
    const __m128d shifted = _mm_add_pd(_mm_mul_pd(x, splat(1.4426950408889634)), shifter);
    const __m128d k = _mm_sub_pd(shifted, shifter);
    // ln 2 in two parts: k times the first is exact.
    const __m128d r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(k, splat(6.93147180369123816490e-01))),
                                 _mm_mul_pd(k, splat(1.90821492927058770002e-10)));
    __m128d p = step(splat(1.0 / 6227020800.0), r, 1.0 / 479001600.0);
    p = step(p, r, 1.0 / 39916800.0);
    p = step(p, r, 1.0 / 3628800.0);
    p = step(p, r, 1.0 / 362880.0);
    p = step(p, r, 1.0 / 40320.0);
    p = step(p, r, 1.0 / 5040.0);
    p = step(p, r, 1.0 / 720.0);
    p = step(p, r, 1.0 / 120.0);
    p = step(p, r, 1.0 / 24.0);
    p = step(p, r, 1.0 / 6.0);
    p = step(p, r, 0.5);
    p = step(p, r, 1.0);
    p = step(p, r, 1.0);
    const __m128i exponent =
        _mm_slli_epi64(_mm_add_epi64(_mm_castpd_si128(shifted), _mm_set1_epi64x(1023)), 52);
    return _mm_mul_pd(p, _mm_castsi128_pd(exponent));
}

// ln(1 + t) for t in [0, 1]: ln m = 2 atanh((m - 1) / (m + 1)), with m = 1 + t halved above
// sqrt 2, so the series in s^2 <= 0.0295 ends after ten terms (error below 1e-17).
inline __m128d log1p_of_unit(__m128d t) {
    const __m128d high = _mm_cmpgt_pd(t, splat(0.41421356237309503));
    const __m128d s = _mm_div_pd(_mm_add_pd(t, select(high, splat(-1.0), splat(0.0))),
                                 _mm_add_pd(t, select(high, splat(3.0), splat(2.0))));
    const __m128d z = _mm_mul_pd(s, s);
    __m128d p = step(splat(1.0 / 19.0), z, 1.0 / 17.0);
    p = step(p, z, 1.0 / 15.0);
    p = step(p, z, 1.0 / 13.0);
    p = step(p, z, 1.0 / 11.0);
    p = step(p, z, 1.0 / 9.0);
    p = step(p, z, 1.0 / 7.0);
    p = step(p, z, 1.0 / 5.0);
    p = step(p, z, 1.0 / 3.0);
    p = step(p, z, 1.0);
    return _mm_add_pd(_mm_and_pd(high, splat(0.6931471805599453)),
                      _mm_mul_pd(_mm_mul_pd(splat(2.0), s), p));
}

} // namespace log_cosh_detail

// ln(cosh v) of both lanes: ln(1 + e^(-2|v|)) + |v| - ln 2, within 1e-15 of the exact value,
// without a library call; the distortion needs it once per sample and channel. Past |v| = 20
// the last term is below 5e-18 and its argument is held there.
inline __m128d log_cosh_pair(__m128d v) {
    using namespace log_cosh_detail;
    const __m128d a = _mm_andnot_pd(splat(-0.0), v);
    // minpd gives its second operand for a NaN lane, so a NaN stays in `a` alone.
    const __m128d twice = _mm_min_pd(_mm_add_pd(a, a), splat(40.0));
    const __m128d t = exp_of_negative(_mm_sub_pd(splat(0.0), twice));
    return _mm_sub_pd(_mm_add_pd(log1p_of_unit(t), a), splat(0.6931471805599453));
}

} // namespace tamsel
