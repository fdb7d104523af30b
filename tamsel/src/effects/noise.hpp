#pragma once

#include <cstdint>

namespace tamsel {

// One 32-bit xorshift step.
inline std::uint32_t next_noise_state(std::uint32_t state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// A state mapped to [-1, 1).
inline float bipolar_of_state(std::uint32_t state) {
    return 2.0f * static_cast<float>(static_cast<double>(state) / 4294967296.0) - 1.0f;
}

// One step; returns the new state mapped to [-1, 1).
inline float bipolar_noise(std::uint32_t& state) {
    state = next_noise_state(state);
    return bipolar_of_state(state);
}

} // namespace tamsel
