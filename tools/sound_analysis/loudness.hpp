#pragma once

#include <span>
#include <vector>

namespace vorlane::analysis {

// The K-weighting of loudness metering (a high shelf near 1.7 kHz, then a high-pass near 38 Hz),
// designed for any sample rate.
std::vector<float> k_weighted(std::span<const float> samples, float sample_rate);

// The loudest window of the stereo pair, in LUFS, windows sliding by 100 ms; audio shorter than
// a window counts as followed by silence. 0.4 s is the momentary, 3 s the short-term loudness.
float max_loudness_lufs(std::span<const float> left, std::span<const float> right,
                        float sample_rate, float window_s);

} // namespace vorlane::analysis
