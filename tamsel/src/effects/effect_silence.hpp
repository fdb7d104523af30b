#pragma once

#include "tamsel/src/effects/effect_kind.hpp"

namespace tamsel {

struct EffectsChain;

// Whether every signal memory of the effect is exactly zero, so that on a silent input it would
// write silence and keep its memories at zero. The delay never counts as silent: its tape noise
// and tone run whatever comes in. Audio thread; reads only, and while a sound is about stops at
// one of the first memories it reads.
bool effect_is_silent(const EffectsChain& chain, EffectKind kind);

} // namespace tamsel
