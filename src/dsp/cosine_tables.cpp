/*
 * Computes one turn of cosine around the chain, which the slope settings use to vary springs,
 * damping and masses.
 */
#include "src/dsp/cosine_tables.hpp"

#include <cmath>

namespace vorlane {

CosineTables fill_cosine_tables() {
    constexpr float two_pi = 6.2831855f;
    CosineTables t;
    for (int i = 0; i < kMassCount; ++i) {
        t.at_mass[i] = std::cos(static_cast<float>(i) * two_pi / 64.0f);
        // Link i lies between masses i and i + 1, hence the half step.
        t.at_link[i] = std::cos((static_cast<float>(i) + 0.5f) * two_pi / 64.0f);
    }
    return t;
}

const CosineTables& cosine_tables() {
    static const CosineTables tables = fill_cosine_tables();
    return tables;
}

} // namespace vorlane
