#pragma once

#include "tamsel/src/effects/effect_kind.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "tamsel/src/params/fx_settings.hpp"

#include <cstdint>
#include <optional>

namespace tamsel {

// Audio thread, once per sample: advances the smoothers of the effects whose bits are set (bit k
// for EffectKind k) by one sample and refreshes their fields of `settings`, tempo sync applied
// (tempo in BPM; a non-finite tempo counts as 120). The other fields keep their values.
void step_fx_settings(FxSettings& settings, FxParams& params, float tempo, std::uint32_t effects);

// The same for every effect, from the default settings. Never allocates.
FxSettings next_fx_settings(FxParams& params, float tempo);

// The delay time locked to the tempo, limited to the delay-time range; nothing when sync is
// off. Any thread.
std::optional<float> synced_delay_time(const DelayFxParams& delay, float tempo);

} // namespace tamsel
