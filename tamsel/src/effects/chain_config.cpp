/*
 * Turns the order slots and on switches held in the parameters into the effects chain's setup, and
 * turns an edited order back into parameter changes. Both directions use the slot encoding of
 * chain_order, so they must keep agreeing on it. Nothing is kept here between calls.
 */
#include "tamsel/src/effects/chain_config.hpp"

namespace tamsel {

namespace {

bool effect_on(EffectKind kind, const FxParams& params) {
    switch (kind) {
    case EffectKind::Filter:
        return params.filter.on.value();
    case EffectKind::Distortion:
        return params.distortion.on.value();
    case EffectKind::Chorus:
        return params.chorus.on.value();
    case EffectKind::Flanger:
        return params.flanger.on.value();
    case EffectKind::Delay:
        return params.delay.on.value();
    case EffectKind::Reverb:
        return params.reverb.on.value();
    case EffectKind::Eq:
        return params.eq.on.value();
    }
    // A kind that no case names counts as off.
    return false;
}

} // namespace

EffectOrder chain_order_from_params(const FxParams& params) {
    OrderSlotValues values{};
    for (std::size_t k = 0; k < values.size(); ++k) {
        values[k] = params.order[k].value();
    }
    return normalize_chain_order(values);
}

EffectFlags effect_enabled_flags(const EffectOrder& ids, const FxParams& params) {
    EffectFlags flags{};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        flags[i] = effect_on(ids[i], params);
    }
    return flags;
}

void configure_effects_chain(const FxParams& params, EffectsChain& chain) {
    // The flags follow default_effect_order, not the slots' order, so moving an effect in the
    // chain leaves its flag at the same index.
    apply_chain_configuration(chain, chain_order_from_params(params),
                              effect_enabled_flags(default_effect_order, params),
                              params.reverb.pre_delay.value());
    settle_silent_effects(chain);
}

platform::plugin::ParamChangeList
collect_order_slot_changes(std::array<FxOrderSlot, fx_order_slot_count>& slots,
                           const OrderSlotValues& values) {
    platform::plugin::ParamChangeList changes;
    changes.reserve(slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k) {
        // values is read at each slot's index, so it must hold at least as many entries as there
        // are slots.
        changes.push_back(
            {platform::plugin::ParamRef(slots[k]), slots[k].normalized_of(values[k])});
    }
    return changes;
}

platform::plugin::ParamChangeList order_to_param_changes(FxParams& params,
                                                         std::span<const EffectKind> ids) {
    // With fewer ids than slots the rest are set to 0, which clears entries of an earlier order.
    return collect_order_slot_changes(params.order, order_slot_values(ids));
}

} // namespace tamsel
