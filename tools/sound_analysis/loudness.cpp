/*
 * Measures how loud a stereo render is at its loudest moment. Each channel passes through two
 * second-order filters, the squared outputs of both are added into one running sum, and a window
 * slides over that sum to find the highest mean power, which becomes the LUFS figure.
 */
#include "tools/sound_analysis/loudness.hpp"

#include "tools/sound_analysis/spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlane::analysis {
namespace {

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;

    // Transposed direct form II, with coefficients already divided by a0. z1 must be updated
    // before z2, as it needs the z2 of the previous sample.
    double run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

Biquad high_shelf(double sample_rate) {
    const double k = std::tan(std::numbers::pi * 1681.974450955533 / sample_rate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The numerator is not divided by a0, which leaves a gain of a0 at half the rate, about 1.005 at
// 48 kHz.
Biquad high_pass(double sample_rate) {
    const double k = std::tan(std::numbers::pi * 38.13547087602444 / sample_rate);
    const double q = 0.5003270373238773;
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

} // namespace

std::vector<float> k_weighted(std::span<const float> samples, float sample_rate) {
    Biquad shelf = high_shelf(sample_rate);
    Biquad pass = high_pass(sample_rate);
    std::vector<float> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        out[i] = static_cast<float>(pass.run(shelf.run(samples[i])));
    }
    return out;
}

float max_loudness_lufs(std::span<const float> left, std::span<const float> right,
                        float sample_rate, float window_s) {
    const auto l = k_weighted(left, sample_rate);
    const auto r = k_weighted(right, sample_rate);
    const std::size_t n = std::min(l.size(), r.size());
    // running[i] holds the energy of the first i samples, so a window costs one subtraction
    // whatever its length.
    std::vector<double> running(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        running[i + 1] =
            running[i] + static_cast<double>(l[i]) * l[i] + static_cast<double>(r[i]) * r[i];
    }
    const auto window = std::max<std::size_t>(1, static_cast<std::size_t>(window_s * sample_rate));
    const auto hop = std::max<std::size_t>(1, static_cast<std::size_t>(0.1f * sample_rate));
    double loudest = 0.0;
    // The start == 0 case lets audio shorter than the window through once. The division still uses
    // the full window, so 1 s of steady tone in a 3 s window reads about 4.8 dB lower.
    for (std::size_t start = 0; start == 0 || start + window <= n; start += hop) {
        const std::size_t end = std::min(n, start + window);
        loudest = std::max(loudest, (running[end] - running[start]) / static_cast<double>(window));
    }
    return -0.691f + power_to_db(loudest);
}

} // namespace vorlane::analysis
