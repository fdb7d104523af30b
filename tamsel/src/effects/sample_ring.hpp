#pragma once

#include "tamsel/src/effects/finite_math.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tamsel {

// A fixed-length ring of samples with its position; sized once at construction and never
// resized on the audio thread.
struct SampleRing {
    std::vector<float> samples;
    std::size_t index = 0;

    explicit SampleRing(std::size_t length) : samples(length, 0.0f) {}

    std::size_t size() const { return samples.size(); }

    void clear() {
        std::fill(samples.begin(), samples.end(), 0.0f);
        index = 0;
    }

    void advance() {
        if (++index >= samples.size()) {
            index = 0;
        }
    }

    // The sample `behind` positions before the current index (behind < 2 * size()).
    float behind(std::size_t behind) const {
        const std::size_t length = samples.size();
        std::size_t position = index + 2 * length - behind;
        while (position >= length) {
            position -= length;
        }
        return samples[position];
    }

    // Linear interpolation `delay` (0 .. size() - 1) samples before the newest written one.
    float read_delayed(float delay) const {
        const std::size_t whole = saturating_index(delay, samples.size() - 1);
        const float fraction = delay - static_cast<float>(whole);
        const float a = behind(whole + 1);
        return a + (behind(whole + 2) - a) * fraction;
    }
};

} // namespace tamsel
