#pragma once

#include "tamsel/src/effects/sample_ring.hpp"
#include "tamsel/src/effects/stereo_sample.hpp"

#include <algorithm>
#include <cstddef>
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

    void write_and_advance(StereoSample frame) {
        samples[2 * index] = frame.left;
        samples[2 * index + 1] = frame.right;
        if (++index >= size()) {
            index = 0;
        }
    }

    // Each channel at its own delay, as SampleRing::read_delayed reads a ring of its own.
    StereoSample read_delayed(float delay_left, float delay_right) const {
        return {read(ring_tap(delay_left, size(), longest), 0),
                read(ring_tap(delay_right, size(), longest), 1)};
    }

private:
    float read(RingTap tap, std::size_t channel) const {
        const std::size_t newer = ring_position_behind(index, tap.behind, size());
        const std::size_t older = ring_position_before(newer, size());
        return ring_interpolate(samples[2 * newer + channel], samples[2 * older + channel],
                                tap.fraction);
    }
};

} // namespace tamsel
