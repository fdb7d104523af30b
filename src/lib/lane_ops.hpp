#pragma once

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace vorlane {

// Eight voices' values, one lane a voice: one AVX2 register, or two in the baseline build.
using Lanes = float __attribute__((vector_size(32)));
using LaneBits = std::int32_t __attribute__((vector_size(32)));
inline constexpr std::size_t kLaneCount = sizeof(Lanes) / sizeof(float);

// What the lanes need beyond the vector operators, once per build of the voices: loads of one
// value per lane from `base` at each lane's index, and the lanes of a mask as bits. Element by
// element and in halves in the baseline build.
struct BaselineLaneOps {
    template <class T, class V>
    [[gnu::always_inline]] static void gather(const T* base, const LaneBits& index, V& out) {
        V loaded{};
        for (std::size_t i = 0; i < kLaneCount; ++i) {
            loaded[i] = base[index[i]];
        }
        out = loaded;
    }
    [[gnu::always_inline]] static unsigned mask_bits(const LaneBits& mask) {
        const auto low = __builtin_shufflevector(mask, mask, 0, 1, 2, 3);
        const auto high = __builtin_shufflevector(mask, mask, 4, 5, 6, 7);
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(__m128i(low))) |
                                     _mm_movemask_ps(_mm_castsi128_ps(__m128i(high))) << 4);
    }
};

// One gather and one movemask each. Not always_inline: a caller's own baseline body could not
// take them; the flattened AVX2 build inlines them.
struct Avx2LaneOps {
    [[gnu::target("avx2")]] static void gather(const float* base, const LaneBits& index,
                                               Lanes& out) {
        out = Lanes(_mm256_i32gather_ps(base, __m256i(index), sizeof(float)));
    }
    [[gnu::target("avx2")]] static void gather(const std::int32_t* base, const LaneBits& index,
                                               LaneBits& out) {
        out = LaneBits(_mm256_i32gather_epi32(base, __m256i(index), sizeof(std::int32_t)));
    }
    [[gnu::target("avx2")]] static unsigned mask_bits(const LaneBits& mask) {
        return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(__m256i(mask))));
    }
};

inline constexpr unsigned kAllLanes = (1u << kLaneCount) - 1;

// All bits set in the lanes of `bits`.
[[gnu::always_inline]] inline void lanes_of(unsigned bits, LaneBits& out) {
    const LaneBits lane{0, 1, 2, 3, 4, 5, 6, 7};
    out = ((LaneBits{} + static_cast<std::int32_t>(bits)) >> lane & 1) != 0;
}

} // namespace vorlane
