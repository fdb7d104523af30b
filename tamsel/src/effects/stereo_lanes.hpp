#pragma once

#include <cstddef>
#include <xmmintrin.h>

namespace tamsel::stereo_lanes {

// A stereo pair in the lanes of one vector: lane 0 left, lane 1 right, lanes 2 and 3 at 0.
inline __m128 pair(float left, float right) {
    return _mm_unpacklo_ps(_mm_set_ss(left), _mm_set_ss(right));
}

inline float left_of(__m128 v) {
    return _mm_cvtss_f32(v);
}

inline float right_of(__m128 v) {
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
}

inline void split(__m128 v, float& left, float& right) {
    left = left_of(v);
    right = right_of(v);
}

// A pair kept in memory side by side, left then right: one load or store.
inline __m128 load_pair(const float* sides) {
    return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(sides));
}

inline void store_pair(float* sides, __m128 v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(sides), v);
}

// Two samples' pairs, the first in lanes 0 and 1, from the channels at n and n + 1, and back.
inline __m128 two_pairs(const float* left, const float* right, std::size_t n) {
    return _mm_unpacklo_ps(load_pair(left + n), load_pair(right + n));
}

inline void split_two_pairs(__m128 pairs, float* left, float* right, std::size_t n) {
    const __m128 sides = _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storel_pi(reinterpret_cast<__m64*>(left + n), sides);
    _mm_storeh_pi(reinterpret_cast<__m64*>(right + n), sides);
}

} // namespace tamsel::stereo_lanes
