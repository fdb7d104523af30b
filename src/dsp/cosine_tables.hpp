#pragma once

#include <array>

namespace vorlane {

inline constexpr int kMassCount = 64;

struct CosineTables {
    std::array<float, kMassCount> at_mass{}; // cos(2π·i/64)
    std::array<float, kMassCount> at_link{}; // cos(2π·(i + 0.5)/64)
};

CosineTables fill_cosine_tables();

// The process-wide pair, filled once under the static-initialisation guard; lock-free reads after.
const CosineTables& cosine_tables();

} // namespace vorlane
