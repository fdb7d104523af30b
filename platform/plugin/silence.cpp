#include "platform/plugin/silence.hpp"

#include <algorithm>
#include <cstddef>

namespace platform::plugin {

std::uint64_t silent_channel_mask(std::span<float* const> channels, std::uint32_t frames) {
    std::uint64_t mask = 0;
    const std::size_t count = std::min<std::size_t>(channels.size(), 64);
    for (std::size_t c = 0; c < count; ++c) {
        const float* samples = channels[c];
        if (samples != nullptr &&
            std::all_of(samples, samples + frames, [](float x) { return x == 0.0f; })) {
            mask |= std::uint64_t{1} << c;
        }
    }
    return mask;
}

} // namespace platform::plugin
