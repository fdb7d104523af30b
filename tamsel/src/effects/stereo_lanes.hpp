#pragma once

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

} // namespace tamsel::stereo_lanes
