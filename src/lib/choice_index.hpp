#pragma once

#include <cstdint>

namespace vorlane {

// A choice value as the engine reads it: an index beyond its table reads as 0.
inline std::uint8_t choice_index_below(std::int32_t value, std::int32_t count) {
    return value >= 0 && value < count ? static_cast<std::uint8_t>(value) : 0;
}

} // namespace vorlane
