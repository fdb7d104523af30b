#pragma once

#include <cmath>

namespace tamsel {

// Below this magnitude fast_tanh takes its series.
inline constexpr float fast_tanh_series_end = 0.0625f;

// That series, for a float or in the lanes of a vector (GCC's vector arithmetic): the first
// omitted term is below 1e-12 there. coefficient(c) gives c as a T.
template <typename T, typename Coefficient>
inline T fast_tanh_series(T x, Coefficient coefficient) {
    const T x2 = x * x;
    return x * (coefficient(1.0f) +
                x2 * (coefficient(-1.0f / 3.0f) +
                      x2 * (coefficient(2.0f / 15.0f) + x2 * coefficient(-17.0f / 315.0f))));
}

// tanh within about 1e-7 of std::tanh, built on one expf: glibc's tanhf goes through expm1f and
// costs several times as much, and the delay loop calls it four times per stereo sample.
inline float fast_tanh(float x) {
    const float a = std::fabs(x);
    if (a < fast_tanh_series_end) {
        return fast_tanh_series(x, [](float c) { return c; });
    }
    const float t = 1.0f - 2.0f / (std::exp(2.0f * a) + 1.0f);
    return std::copysign(t, x);
}

} // namespace tamsel
