#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <xmmintrin.h>

namespace tamsel {

// NaN-aware limits: a NaN value gives the bound, so no state can latch at NaN. Bounds are never
// NaN. SSE's maxss and minss compute exactly `value > low ? value : low` and
// `value < high ? value : high` (a NaN operand yields the second one), but without
// -ffinite-math-only gcc keeps those expressions as compare-and-branch, so the one instruction
// is spelled out; std::fmin/fmax would be library calls.
inline float at_least(float value, float low) {
    asm("maxss %1, %0" : "+x"(value) : "xm"(low));
    return value;
}
inline float at_most(float value, float high) {
    asm("minss %1, %0" : "+x"(value) : "xm"(high));
    return value;
}

// NaN gives the lower bound.
inline float clamp_finite(float value, float low, float high) {
    return at_most(at_least(value, low), high);
}

// Float-to-index conversion that saturates instead of overflowing (NaN gives 0).
inline std::size_t saturating_index(float value, std::size_t max_index) {
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= static_cast<float>(max_index)) {
        return max_index;
    }
    return static_cast<std::size_t>(value);
}

// Recursive filter memories go through this: once flush-to-zero removes their tiny decrement
// they would stall at a small normal value instead of reaching zero. 1e-30 is -600 dB.
inline float settle_to_zero(float value) {
    return std::fabs(value) < 1e-30f ? 0.0f : value;
}

// The same in each lane.
inline __m128 settle_to_zero(__m128 v) {
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
    return _mm_andnot_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(1e-30f)), v);
}

} // namespace tamsel
