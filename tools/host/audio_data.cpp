#include "tools/host/audio_data.hpp"

#include <cmath>

namespace vorlane::host {

AudioStats measure(const AudioData& audio) {
    AudioStats stats;
    double sum_of_squares = 0;
    std::size_t finite = 0;
    for (const auto& channel : audio.channels) {
        for (float sample : channel) {
            if (!std::isfinite(sample)) {
                ++stats.non_finite;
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
    if (finite > 0)
        stats.rms = std::sqrt(sum_of_squares / static_cast<double>(finite));
    return stats;
}

} // namespace vorlane::host
