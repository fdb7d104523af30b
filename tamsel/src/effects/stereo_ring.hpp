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
    // A guard frame, the frames, then one float more: the guard repeats the last frame, so that
    // each frame lies right after the one before it in the ring, and a read of four floats from
    // either channel's older sample stays inside.
    std::vector<float> samples;
    std::size_t index = 0;
    // The longest delay a read takes, size() - 1, as the float the per-sample limits use.
    float longest;

    // length is at least 1.
    explicit StereoRing(std::size_t length)
        : samples(2 * length + 3, 0.0f), longest(static_cast<float>(length - 1)) {}

    // Frames, one per position.
    std::size_t size() const { return (samples.size() - 3) / 2; }

    void clear() {
        std::fill(samples.begin(), samples.end(), 0.0f);
        index = 0;
    }
};

// A StereoRing through a span, written and read: its samples, length and position held apart
// from it, so that the compiler keeps them in registers where the writes (vector stores, which
// may alias anything) would make it reload the ring's fields every sample. The position goes
// back with `finish`.
struct StereoRingWalk {
    // The first frame's left sample.
    float* frame0;
    std::int32_t frames;
    std::int32_t index;
    float longest;

    // Rings stay far below 2^24 frames, so `longest` is frames - 1 exactly and an int32 holds
    // every position.
    explicit StereoRingWalk(StereoRing& ring)
        : frame0(ring.samples.data() + 2), frames(static_cast<std::int32_t>(ring.size())),
          index(static_cast<std::int32_t>(ring.index)), longest(ring.longest) {}

    void finish(StereoRing& ring) const { ring.index = static_cast<std::size_t>(index); }

    // A frame in the lanes of a stereo pair (stereo_lanes.hpp).
    void write_and_advance(__m128 frame) {
        stereo_lanes::store_pair(frame0 + 2 * index, frame);
        if (index + 1 == frames) {
            stereo_lanes::store_pair(frame0 - 2, frame);
            index = 0;
        } else {
            ++index;
        }
    }

    // Whether the next two frames both lie before the ring's last one: written together, they
    // then leave the guard frame as it is.
    bool two_before_last() const { return index + 2 < frames; }

    // Two frames, the first in lanes 0 and 1, where two calls of write_and_advance would put
    // them; only where two_before_last.
    void write_two_and_advance(__m128 two_frames) {
        _mm_storeu_ps(frame0 + 2 * index, two_frames);
        index += 2;
    }

    // Each lane's channel at that lane's delay, as SampleRing::read_delayed reads a ring of its
    // own: ring_tap and the positions in lanes.
    __m128 read_delayed(__m128 delay) const {
        // ring_tap's saturation: a NaN gives 0, as maxps yields its second operand for it.
        const __m128 limited =
            _mm_min_ps(_mm_max_ps(delay, _mm_setzero_ps()), _mm_set1_ps(longest));
        return read_at(_mm_cvttps_epi32(limited), delay, _mm_set1_epi32(index - 1));
    }

    // The same for delays already within 0 .. longest, which the saturation would keep.
    __m128 read_within(__m128 delay) const {
        return read_at(_mm_cvttps_epi32(delay), delay, _mm_set1_epi32(index - 1));
    }

    // Two samples' read_within in one vector, the first in lanes 0 and 1: the first reads behind
    // the frame at `newest`, the second behind the one after it.
    __m128 read_two_within(__m128 delays, std::int32_t newest) const {
        const __m128i whole = _mm_cvttps_epi32(delays);
        const __m128i newer =
            newer_frames(whole, _mm_setr_epi32(newest, newest, newest + 1, newest + 1));
        const __m128i older_slots =
            _mm_add_epi32(_mm_add_epi32(newer, newer), _mm_setr_epi32(-2, -1, -2, -1));
        const __m128 first_left = _mm_loadu_ps(frame0 + _mm_cvtsi128_si32(older_slots));
        const __m128 first_right =
            _mm_loadu_ps(frame0 + _mm_cvtsi128_si32(_mm_srli_si128(older_slots, 4)));
        const __m128 second_left =
            _mm_loadu_ps(frame0 + _mm_cvtsi128_si32(_mm_srli_si128(older_slots, 8)));
        const __m128 second_right =
            _mm_loadu_ps(frame0 + _mm_cvtsi128_si32(_mm_srli_si128(older_slots, 12)));
        const __m128 b = _mm_movelh_ps(_mm_unpacklo_ps(first_left, first_right),
                                       _mm_unpacklo_ps(second_left, second_right));
        const __m128 a = _mm_movelh_ps(_mm_unpackhi_ps(first_left, first_right),
                                       _mm_unpackhi_ps(second_left, second_right));
        return interpolated(a, b, whole, delays);
    }

private:
    // The frames whole frames behind the newest ones; below 0 they move on by the ring's length.
    __m128i newer_frames(__m128i whole, __m128i newest) const {
        const __m128i newer = _mm_sub_epi32(newest, whole);
        return _mm_add_epi32(newer,
                             _mm_and_si128(_mm_srai_epi32(newer, 31), _mm_set1_epi32(frames)));
    }

    // The newer samples a moved towards the older ones b by what the delay has beyond whole
    // frames.
    static __m128 interpolated(__m128 a, __m128 b, __m128i whole, __m128 delay) {
        const __m128 fraction = _mm_sub_ps(delay, _mm_cvtepi32_ps(whole));
        return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), fraction));
    }

    // The read at whole frames behind the newest, moved by what the delay has beyond them.
    __m128 read_at(__m128i whole, __m128 delay, __m128i newest) const {
        const __m128i newer = newer_frames(whole, newest);
        // From each lane's older sample on, its channel's older and newer samples come two
        // floats apart: left in lanes 0 and 2 of its four, right in lanes 0 and 2 of its own.
        const __m128i older_slots =
            _mm_add_epi32(_mm_add_epi32(newer, newer), _mm_setr_epi32(-2, -1, 0, 0));
        const __m128 left = _mm_loadu_ps(frame0 + _mm_cvtsi128_si32(older_slots));
        const __m128 right =
            _mm_loadu_ps(frame0 + _mm_cvtsi128_si32(_mm_srli_si128(older_slots, 4)));
        const __m128 b = _mm_unpacklo_ps(left, right);
        const __m128 a = _mm_unpackhi_ps(left, right);
        return interpolated(a, b, whole, delay);
    }
};

} // namespace tamsel
