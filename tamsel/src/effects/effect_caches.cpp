/*
 * Makes the effects derive their cached values again by spoiling the keys those are checked
 * against; filter integrators, delay rings and level followers keep their contents.
 */
#include "tamsel/src/effects/effect_caches.hpp"

#include <limits>

namespace tamsel {

void forget_svf_coefficients(SvfState& state) {
    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    state.cached_cutoff = none;
    state.cached_rate = none;
    state.cached_k = none;
}

void forget_effect_caches(EffectsChain& chain) {
    forget_svf_coefficients(chain.filter_l);
    forget_svf_coefficients(chain.filter_r);
    for (DelayLine* line : {&chain.delay_l, &chain.delay_r}) {
        line->tuning.time = std::numeric_limits<float>::quiet_NaN();
    }
    for (DistortionState* dist : {&chain.dist_l, &chain.dist_r}) {
        // follow_rate rebuilds on any difference, so a non-zero sample rate recomputes both
        // coefficients.
        dist->cached_rate = 0.0f;
    }
    // Rebuilding keeps the memories of every stage that stays present.
    chain.eq.initialised = false;
    // settle_silent_effects sets a flag again only once effect_is_silent confirms it.
    chain.silent = {};
}

} // namespace tamsel
