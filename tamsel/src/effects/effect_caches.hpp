#pragma once

#include "tamsel/src/effects/effects_chain.hpp"
#include "tamsel/src/effects/svf.hpp"

namespace tamsel {

// Audio thread, for the full-recompute check: forgets every coefficient and silence flag the
// effects keep from earlier samples, so the next sample derives them anew. Signal memories stay.
void forget_effect_caches(EffectsChain& chain);

// The filter's gains are recomputed on its next sample; its integrators stay.
void forget_svf_coefficients(SvfState& state);

} // namespace tamsel
