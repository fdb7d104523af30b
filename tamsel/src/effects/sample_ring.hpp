#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tamsel {

// A fixed-length ring of samples with its position; sized once at construction and never
// resized on the audio thread.
struct SampleRing {
    std::vector<float> samples;
    std::size_t index = 0;
    // The longest delay a read takes, size() - 1, as the float the per-sample limits use.
    float longest;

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
    float behind(std::size_t behind) const { return samples[position_behind(behind)]; }

    // Where a fractional delay reads; worth keeping while the delay holds.
    struct Tap {
        std::size_t behind = 1;
        float fraction = 0.0f;
    };

    // `delay` is 0 .. size() - 1 samples before the newest written one.
    // Saturates like saturating_index(delay, size() - 1); rings are far below 2^63 samples, so
    // the conversions go through int64, one instruction each.
    Tap tap(float delay) const {
        std::int64_t whole = 0;
        if (delay >= longest) {
            whole = static_cast<std::int64_t>(samples.size() - 1);
        } else if (delay > 0.0f) {
            whole = static_cast<std::int64_t>(delay);
        }
        return {static_cast<std::size_t>(whole) + 1, delay - static_cast<float>(whole)};
    }

    // Linear interpolation at the tap.
    float read(Tap tap) const {
        const std::size_t newer = position_behind(tap.behind);
        const float a = samples[newer];
        const float b = samples[newer == 0 ? samples.size() - 1 : newer - 1];
        return a + (b - a) * tap.fraction;
    }

    float read_delayed(float delay) const { return read(tap(delay)); }

private:
    std::size_t position_behind(std::size_t behind) const {
        return index >= behind ? index - behind : index + samples.size() - behind;
    }
};

} // namespace tamsel
