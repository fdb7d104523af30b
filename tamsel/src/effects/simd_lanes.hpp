#pragma once

#include <cstdint>
#include <cstring>
#include <immintrin.h>

// Vectors for kernels written once for both builds: four lanes in the baseline, eight in the
// AVX2 one, with GCC's operators on them. The eight-lane helpers are only ever inlined into the
// AVX2 build.
namespace tamsel::simd_lanes {

using Quad = float __attribute__((vector_size(16)));
using Octet = float __attribute__((vector_size(32)));
using QuadBits = std::int32_t __attribute__((vector_size(16)));
using OctetBits = std::int32_t __attribute__((vector_size(32)));

// What the operators do not give.
template <typename V> struct Lanes;
template <> struct Lanes<Quad> {
    using Bits = QuadBits;
    // As minps and maxps: the second operand for a NaN.
    static Quad min(Quad a, Quad b) { return Quad(_mm_min_ps(__m128(a), __m128(b))); }
    static Quad max(Quad a, Quad b) { return Quad(_mm_max_ps(__m128(a), __m128(b))); }
    static Bits nearest_int(Quad x) { return Bits(_mm_cvtps_epi32(__m128(x))); }
    static unsigned sign_bits(Bits mask) { return _mm_movemask_ps(__m128(mask)); }
};
template <> struct Lanes<Octet> {
    using Bits = OctetBits;
    [[gnu::target("avx2")]] static Octet min(Octet a, Octet b) {
        return Octet(_mm256_min_ps(__m256(a), __m256(b)));
    }
    [[gnu::target("avx2")]] static Octet max(Octet a, Octet b) {
        return Octet(_mm256_max_ps(__m256(a), __m256(b)));
    }
    [[gnu::target("avx2")]] static Bits nearest_int(Octet x) {
        return Bits(_mm256_cvtps_epi32(__m256(x)));
    }
    [[gnu::target("avx2")]] static unsigned sign_bits(Bits mask) {
        return _mm256_movemask_ps(__m256(mask));
    }
};

template <typename V> using BitsOf = typename Lanes<V>::Bits;
template <typename V> constexpr std::uint32_t lane_count = sizeof(V) / sizeof(float);

template <typename V> V load(const float* at) {
    V v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

template <typename V> void store(float* at, V v) {
    std::memcpy(at, &v, sizeof v);
}

} // namespace tamsel::simd_lanes
