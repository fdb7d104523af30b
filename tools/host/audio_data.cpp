/*
 * Reduces audio to a few figures: level statistics for one buffer, or the largest sample
 * difference between two. Both functions walk channel by channel and compute in double, and both
 * treat non-finite samples explicitly so that a NaN cannot slip through a comparison unnoticed.
 */
#include "tools/host/audio_data.hpp"

#include <cmath>
#include <limits>

namespace vorlane::host {

AudioStats measure(const AudioData& audio) {
    AudioStats stats;
    double sum_of_squares = 0;
    std::size_t finite = 0;
    for (const auto& channel : audio.channels) {
        for (float sample : channel) {
            if (!std::isfinite(sample)) {
                ++stats.non_finite;
                // Skipped samples count towards neither the peak nor the mean.
                continue;
            }
            if (std::fpclassify(sample) == FP_SUBNORMAL)
                ++stats.subnormal;
            const double magnitude = std::fabs(static_cast<double>(sample));
            // Finite here, so a comparison does what fmax would, without the library call.
            stats.peak = magnitude > stats.peak ? magnitude : stats.peak;
            sum_of_squares += magnitude * magnitude;
            ++finite;
        }
    }
    // With no finite sample the rms stays 0, which avoids dividing by zero.
    if (finite > 0)
        stats.rms = std::sqrt(sum_of_squares / static_cast<double>(finite));
    return stats;
}

std::optional<double> peak_difference(const AudioData& a, const AudioData& b) {
    if (a.channels.size() != b.channels.size() || a.frames() != b.frames())
        return std::nullopt;
    double peak = 0;
    for (std::size_t c = 0; c < a.channels.size(); ++c) {
        for (std::size_t i = 0; i < a.frames(); ++i) {
            const double difference = std::fabs(static_cast<double>(a.channels[c][i]) -
                                                static_cast<double>(b.channels[c][i]));
            // Two equal infinities subtract to NaN, which the comparison below would ignore, so
            // they are caught here as well.
            if (!std::isfinite(difference))
                return std::numeric_limits<double>::infinity();
            peak = difference > peak ? difference : peak;
        }
    }
    return peak;
}

} // namespace vorlane::host
