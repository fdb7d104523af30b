#pragma once

// Our own declarations of the CLAP ABI subset Vorlane speaks; layouts follow the public CLAP
// documentation and are cross-checked by tests/platform/plugin/abi.

#include <cstdint>

namespace platform::plugin::clap {

struct Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

inline constexpr Version version{1, 2, 2};

// A host or plug-in built against any 1.x release can talk to us.
constexpr bool version_is_compatible(Version v) {
    return v.major >= 1;
}

using Id = std::uint32_t;
inline constexpr Id invalid_id = UINT32_MAX;

inline constexpr std::uint32_t name_size = 256;
inline constexpr std::uint32_t path_size = 1024;

} // namespace platform::plugin::clap
