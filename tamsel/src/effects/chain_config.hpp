#pragma once

#include "platform/plugin/param_ref.hpp"
#include "tamsel/src/effects/chain_order.hpp"
#include "tamsel/src/effects/effects_chain.hpp"
#include "tamsel/src/params/fx_params.hpp"

#include <span>

namespace tamsel {

// The chain order the order slots hold. Audio and editor threads; never allocates.
EffectOrder chain_order_from_params(const FxParams& params);

// The on switch of each listed effect, in the list's order.
EffectFlags effect_enabled_flags(const EffectOrder& ids, const FxParams& params);

// Audio thread, once per block before the samples: order, switches and reverb pre-delay.
void configure_effects_chain(const FxParams& params, EffectsChain& chain);

// Editor thread: one change per order slot, in slot order, storing `ids` (at most 8 count).
platform::plugin::ParamChangeList order_to_param_changes(FxParams& params,
                                                         std::span<const EffectKind> ids);
platform::plugin::ParamChangeList
collect_order_slot_changes(std::array<FxOrderSlot, fx_order_slot_count>& slots,
                           const OrderSlotValues& values);

} // namespace tamsel
