#pragma once

#include "tamsel/src/effects/sample_ring.hpp"
#include "tamsel/src/effects/stereo_lanes.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <vector>

namespace tamsel {

// A left and a right ring of one length kept frame by frame, left then right: one position,
// stepped once a sample, serves both channels. Sized once at construction and never resized on
// the audio thread.
struct StereoRing {
    std::vector<float> samples;
    std::size_t index = 0;
    // The longest delay a read takes, size() - 1, as the float the per-sample limits use.
    float longest;

    // length is at least 1.
    explicit StereoRing(std::size_t length)
        : samples(2 * length, 0.0f), longest(static_cast<float>(length - 1)) {}

    // Frames, one per position.
    std::size_t size() const { return samples.size() / 2; }

    void clear() {
        std::fill(samples.begin(), samples.end(), 0.0f);
        index = 0;
    }

    // A frame in the lanes of a stereo pair (stereo_lanes.hpp).
    void write_and_advance(__m128 frame) {
        _mm_storel_pi(reinterpret_cast<__m64*>(samples.data() + 2 * index), frame);
        if (++index >= size()) {
            index = 0;
        }
    }

    // Each lane's channel at that lane's delay, as SampleRing::read_delayed reads a ring of its
    // own: ring_tap and the positions in lanes. Rings stay far below 2^24 frames, so `longest`
    // is size() - 1 exactly and the lanes' int32 hold every position.
    __m128 read_delayed(__m128 delay) const {
        // ring_tap's saturation: a NaN gives 0, as maxps yields its second operand for it.
        const __m128 limited =
            _mm_min_ps(_mm_max_ps(delay, _mm_setzero_ps()), _mm_set1_ps(longest));
        const __m128i whole = _mm_cvttps_epi32(limited);
        const __m128 fraction = _mm_sub_ps(delay, _mm_cvtepi32_ps(whole));
        const __m128i frames = _mm_set1_epi32(static_cast<std::int32_t>(size()));
        const __m128i newer = wrapped(
            _mm_sub_epi32(_mm_set1_epi32(static_cast<std::int32_t>(index) - 1), whole), frames);
        const __m128i older = wrapped(_mm_sub_epi32(newer, _mm_set1_epi32(1)), frames);
        // Each lane's sample of its own channel: frame * 2 + channel.
        const __m128i channel = _mm_setr_epi32(0, 1, 0, 0);
        const __m128 a = gather(_mm_add_epi32(_mm_add_epi32(newer, newer), channel));
        const __m128 b = gather(_mm_add_epi32(_mm_add_epi32(older, older), channel));
        return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), fraction));
    }

private:
    // A position that went below 0 moves on by a ring's length.
    static __m128i wrapped(__m128i position, __m128i frames) {
        return _mm_add_epi32(position, _mm_and_si128(_mm_srai_epi32(position, 31), frames));
    }

    // The samples at the two low lanes' indices.
    __m128 gather(__m128i slots) const {
        const auto left = static_cast<std::size_t>(_mm_cvtsi128_si32(slots));
        const auto right = static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(slots, 4)));
        return stereo_lanes::pair(samples[left], samples[right]);
    }
};

} // namespace tamsel
