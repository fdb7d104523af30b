#pragma once

#include <cmath>
#include <emmintrin.h>

namespace tamsel {

// ln(cosh v) in a form that cannot overflow; double keeps the distortion's divided difference
// accurate when consecutive inputs are close.
inline double log_cosh(double v) {
    const double a = std::fabs(v);
    return std::log1p(std::exp(-2.0 * a)) + a - 0.6931471805599453;
}

// Both lanes of a stereo pair. The library's log1p and exp stay: a cheaper curve differs in the
// last bits, which the feedback effects after it can lift to about -100 dB of full scale.
inline __m128d log_cosh_pair(__m128d v) {
    double lanes[2];
    _mm_storeu_pd(lanes, v);
    return _mm_set_pd(log_cosh(lanes[1]), log_cosh(lanes[0]));
}

} // namespace tamsel
