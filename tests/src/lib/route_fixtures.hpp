/*
 * Builds a modulation route in one expression, so that tests can fill route tables slot by slot;
 * via, flip and bypass are off unless given.
 */
#pragma once

#include "src/lib/mod_routes.hpp"

#include <cstdint>

namespace vorlane::testing {

inline ModRoute route(tamsel::ModSource s, tamsel::ModTarget t, float amount, bool flip = false,
                      std::uint8_t via = kNoVia, bool bypass = false) {
    ModRoute r;
    r.source = static_cast<std::uint8_t>(s);
    r.target = static_cast<std::uint8_t>(t);
    r.amount = amount;
    r.flip = flip;
    r.via = via;
    r.bypass = bypass;
    return r;
}

} // namespace vorlane::testing
