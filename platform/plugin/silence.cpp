/*
 * Finds channels that hold nothing but zeros and reports them as bits of one mask. The sample test
 * works on bit patterns in runs of 64, so a channel with sound is usually left early. With 0
 * frames, a non-null channel counts as silent.
 */
#include "platform/plugin/silence.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace platform::plugin {

// The bits but the sign OR-ed over the whole channel, which vectorises, with one early exit per
// run.
bool all_zero_samples(const float* samples, std::uint32_t frames) {
    constexpr std::uint32_t run = 64;
    std::uint32_t bits = 0;
    for (std::uint32_t n = 0; n < frames; n += run) {
        const std::uint32_t end = std::min(frames, n + run);
        for (std::uint32_t k = n; k < end; ++k) {
            // Dropping the sign bit makes -0 count as zero, while denormals and NaN still leave
            // bits set.
            bits |= std::bit_cast<std::uint32_t>(samples[k]) & 0x7fffffffu;
        }
        if (bits != 0) {
            return false;
        }
    }
    return true;
}

std::uint64_t silent_channel_mask(std::span<float* const> channels, std::uint32_t frames) {
    std::uint64_t mask = 0;
    // A shift by 64 or more would be undefined on the 64-bit mask.
    const std::size_t count = std::min<std::size_t>(channels.size(), 64);
    for (std::size_t c = 0; c < count; ++c) {
        const float* samples = channels[c];
        if (samples != nullptr && all_zero_samples(samples, frames)) {
            mask |= std::uint64_t{1} << c;
        }
    }
    return mask;
}

} // namespace platform::plugin
