#pragma once

#include <cmath>
#include <limits>

namespace vorlane {

// x - floor(x) for x outside [0, 1). Within one period either side the floor is known, which
// spares the floor's long sequence without changing a bit of the result.
// The floor itself is kept out of line: it is rare, and inlined it would crowd the hot callers.
[[gnu::noinline]] inline float fraction_by_floor(float x) {
    return x - std::floor(x);
}

inline float fraction_outside_unit(float x) {
    if (x >= -1.0f && x < 0.0f) {
        return x + 1.0f;
    }
    if (x >= 1.0f && x < 2.0f) {
        return x - 1.0f;
    }
    return fraction_by_floor(x);
}

// x - floor(x): the fractional part (+0 for -0).
inline float fraction(float x) {
    return x >= 0.0f && x < 1.0f ? x + 0.0f : fraction_outside_unit(x);
}

// Into [0, 1): the same value as fmod(x, 1) plus 1 when negative, without fmod's loop. Values
// already in range (nearly every call) skip the floor.
inline float wrap_unit(float x) {
    return x >= 0.0f && x < 1.0f ? x : fraction_outside_unit(x);
}

// sin(2π·x) for x in [-1/4, 1/4], within 2e-7, exactly ±1 at the ends (never beyond): an odd
// polynomial fitted there, its top term moved off the fit so that a quarter turn rounds to 1.
// `T` is float or a vector of floats, each element rounded as a float alone; the result is an
// out-parameter, as returning a wide vector would change the baseline build's calls.
template <class T> inline void sine_of_quarter_turns_to(const T& x, T& out) {
    const T x2 = x * x;
    out = x * (6.28318516f +
               x2 * (-41.3416550f + x2 * (81.6010041f + x2 * (-76.5497823f + x2 * 39.54f))));
}

inline float sine_of_quarter_turns(float x) {
    float y;
    sine_of_quarter_turns_to(x, y);
    return y;
}

// sin(2π·f) for f in [0, 1], exactly 0 at 0 and 1/2 and ±1 at the quarter turns: folded onto
// [-1/4, 1/4] with exact steps. `T` as above.
template <class T> inline void sine_of_turns_to(const T& f, T& out) {
    const T x = f <= 0.25f ? f : (f < 0.75f ? 0.5f - f : f - 1.0f);
    sine_of_quarter_turns_to(x, out);
}

inline float sine_of_turns(float f) {
    float y;
    sine_of_turns_to(f, y);
    return y;
}

[[gnu::noinline]] inline float scan_position_by_floor(float x) {
    return x - 64.0f * std::floor(x / 64.0f);
}

// x - 64·floor(x/64), the scan position range [0, 64) (64 itself after rounding, NaN for a
// value that is not finite). Within one period either side the floor is known; the lower
// shortcut stops at -1 so that x/64 stays clear of the denormals, where the floor could differ.
inline float wrap_scan_position(float x) {
    if (x >= 0.0f && x < 64.0f) {
        return x;
    }
    if (x >= 64.0f && x < 128.0f) {
        return x - 64.0f;
    }
    if (x >= -64.0f && x < -1.0f) {
        return x + 64.0f;
    }
    return scan_position_by_floor(x);
}

// 2^x that keeps its last result, for exponents that mostly hold still from sample to sample.
// +0 and -0 give the same power, and a NaN never matches, so the result is always exp2(x).
struct CachedExp2 {
    float exponent = std::numeric_limits<float>::quiet_NaN();
    float power = 0.0f;

    float operator()(float x) {
        if (!(x == exponent)) {
            exponent = x;
            power = std::exp2(x);
        }
        return power;
    }
};

} // namespace vorlane
