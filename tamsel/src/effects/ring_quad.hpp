#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <vector>

namespace tamsel {

inline constexpr std::size_t ring_quad_size = 4;

// Four fixed-length rings stored back to back whose positions step together as one SSE2
// vector. Sized once at construction, never resized on the audio thread.
struct RingQuad {
    std::vector<float> samples;
    // Per ring: where it reads and writes next, and its bounds, as indices into samples.
    std::array<std::int32_t, ring_quad_size> position{};
    std::array<std::int32_t, ring_quad_size> start{};
    std::array<std::int32_t, ring_quad_size> end{};

    // Each length at least 1; the total must fit an int32.
    explicit RingQuad(const std::array<std::size_t, ring_quad_size>& lengths) {
        std::size_t offset = 0;
        for (std::size_t i = 0; i < ring_quad_size; ++i) {
            start[i] = static_cast<std::int32_t>(offset);
            offset += lengths[i];
            end[i] = static_cast<std::int32_t>(offset);
        }
        samples.assign(offset, 0.0f);
        position = start;
    }

    std::size_t length(std::size_t ring) const {
        return static_cast<std::size_t>(end[ring] - start[ring]);
    }

    void clear() {
        std::fill(samples.begin(), samples.end(), 0.0f);
        position = start;
    }

    // How many of the next `limit` steps (at least 1) every ring takes before one of them wraps:
    // over that run each ring's positions follow one another in samples.
    std::uint32_t run_before_wrap(std::uint32_t limit) const {
        std::uint32_t run = limit;
        for (std::size_t i = 0; i < ring_quad_size; ++i) {
            run = std::min(run, static_cast<std::uint32_t>(end[i] - position[i]));
        }
        return run;
    }

    // Every ring moves on by `steps`, at most run_before_wrap's run.
    void advance(std::int32_t steps) {
        auto* positions = reinterpret_cast<__m128i*>(position.data());
        const __m128i next = _mm_add_epi32(_mm_loadu_si128(positions), _mm_set1_epi32(steps));
        const __m128i wrap =
            _mm_cmpeq_epi32(next, _mm_loadu_si128(reinterpret_cast<const __m128i*>(end.data())));
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start.data()));
        _mm_storeu_si128(positions,
                         _mm_or_si128(_mm_and_si128(wrap, first), _mm_andnot_si128(wrap, next)));
    }
};

} // namespace tamsel
