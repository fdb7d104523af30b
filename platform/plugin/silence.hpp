#pragma once

#include <cstdint>
#include <span>

namespace platform::plugin {

// Whether the samples are all exact zeros (+0 or -0).
bool all_zero_samples(const float* samples, std::uint32_t frames);

// Bit c set when channel c holds only exact zeros for `frames` samples (the first 64 channels;
// a null channel is never silent). Hosts may skip what follows a silent channel.
std::uint64_t silent_channel_mask(std::span<float* const> channels, std::uint32_t frames);

} // namespace platform::plugin
