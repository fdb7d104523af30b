#pragma once

#include <cstdint>

namespace vorlane {

// The engine's one pseudo-random step; the new state is the draw.
inline std::uint32_t xorshift32(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// A zero state would stay zero for ever.
inline std::uint32_t nonzero_seed(std::uint32_t seed) {
    return seed == 0 ? 0xDEADBEEFu : seed;
}

} // namespace vorlane
