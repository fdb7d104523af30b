#pragma once

#include <xmmintrin.h>

namespace tamsel {

// How a block effect writes each of its samples over the dry one: the wet sample itself, the
// effect on its own; or the dry sample moved towards it by m, as the chain mixes an effect
// switched fully in, so that the chain needs no copy of the dry signal.
struct WetOnly {
    float operator()(float /*dry*/, float wet) const { return wet; }
    __m128 operator()(__m128 /*dry*/, __m128 wet) const { return wet; }
};

struct WetMixed {
    float m;

    float operator()(float dry, float wet) const { return dry + (wet - dry) * m; }
    __m128 operator()(__m128 dry, __m128 wet) const {
        return _mm_add_ps(dry, _mm_mul_ps(_mm_sub_ps(wet, dry), _mm_set1_ps(m)));
    }
};

} // namespace tamsel
