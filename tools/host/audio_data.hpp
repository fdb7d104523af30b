#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vorlane::host {

// Planar audio: one vector per channel, all of the same length.
struct AudioData {
    std::uint32_t sample_rate = 48000;
    std::vector<std::vector<float>> channels;

    std::size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
};

struct AudioStats {
    double peak = 0; // largest finite magnitude
    double rms = 0;  // over every finite sample of every channel
    std::size_t non_finite = 0;
    std::size_t subnormal = 0;
};

AudioStats measure(const AudioData& audio);

// The largest |a - b| over every sample of every channel, infinite where either side is not
// finite; none when the two differ in channel count or length.
std::optional<double> peak_difference(const AudioData& a, const AudioData& b);

} // namespace vorlane::host
