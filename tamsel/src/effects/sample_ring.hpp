#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tamsel {

// Where a fractional delay reads in a ring; worth keeping while the delay holds.
struct RingTap {
    std::size_t behind = 1;
    float fraction = 0.0f;
};

// `delay` is 0 .. size - 1 samples before the newest written one in a ring of `size` samples
// whose longest delay is `longest` (size - 1 as a float).
// Saturates like saturating_index(delay, size - 1); rings are far below 2^63 samples, so the
// conversions go through int64, one instruction each.
inline RingTap ring_tap(float delay, std::size_t size, float longest) {
    std::int64_t whole = 0;
    if (delay >= longest) {
        whole = static_cast<std::int64_t>(size - 1);
    } else if (delay > 0.0f) {
        whole = static_cast<std::int64_t>(delay);
    }
    return {static_cast<std::size_t>(whole) + 1, delay - static_cast<float>(whole)};
}

// The position `behind` (at most size) positions before `index`.
inline std::size_t ring_position_behind(std::size_t index, std::size_t behind, std::size_t size) {
    return index >= behind ? index - behind : index + size - behind;
}

// The position before `position`.
inline std::size_t ring_position_before(std::size_t position, std::size_t size) {
    return position == 0 ? size - 1 : position - 1;
}

// Linear interpolation from the newer sample towards the older one.
inline float ring_interpolate(float newer, float older, float fraction) {
    return newer + (older - newer) * fraction;
}

// A fixed-length ring of samples with its position; sized once at construction and never
// resized on the audio thread.
struct SampleRing {
    std::vector<float> samples;
    std::size_t index = 0;
    // The longest delay a read takes, size() - 1, as the float the per-sample limits use.
    float longest;

    using Tap = RingTap;

    // length is at least 1.
    explicit SampleRing(std::size_t length)
        : samples(length, 0.0f), longest(static_cast<float>(length - 1)) {}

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

    // The sample `behind` (at most size()) positions before the current index.
    float behind(std::size_t behind) const {
        return samples[ring_position_behind(index, behind, size())];
    }

    // `delay` is 0 .. size() - 1 samples before the newest written one.
    Tap tap(float delay) const { return ring_tap(delay, size(), longest); }

    // Linear interpolation at the tap.
    float read(Tap tap) const {
        const std::size_t newer = ring_position_behind(index, tap.behind, size());
        return ring_interpolate(samples[newer], samples[ring_position_before(newer, size())],
                                tap.fraction);
    }

    float read_delayed(float delay) const { return read(tap(delay)); }
};

} // namespace tamsel
