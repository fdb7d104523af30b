#pragma once

#include "src/lib/mod_routes.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "tamsel/src/params/fx_settings.hpp"

namespace vorlane {

// Some active route aims at an effect parameter.
bool routes_reach_effects(const ActiveRoutes& routes);

// Moves every effect field whose target value is not 0 (NaN counts as not 0).
void modulate_fx_settings(tamsel::FxSettings& settings, const tamsel::FxParams& params,
                          const TargetValues& targets);

} // namespace vorlane
