#pragma once

#include <cstdint>

namespace platform::plugin::clap {

struct AudioBuffer {
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    // Bit i set: every sample of channel i equals its first sample.
    std::uint64_t constant_mask;
};

} // namespace platform::plugin::clap
