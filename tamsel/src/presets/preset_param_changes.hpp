#pragma once

#include "platform/plugin/param_ref.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "tamsel/src/params/mod_slot_params.hpp"
#include "tamsel/src/presets/preset_record.hpp"

#include <array>
#include <cstdint>

namespace tamsel {

using platform::plugin::ParamChangeList;

// Entries normalised by each parameter's own range. A float entry keeps a NaN as NaN, so the
// editor context refuses it rather than a range end taking its place; infinities clamp.
void append_float_change(ParamChangeList& out, FloatParameter& param, float plain);
void append_choice_change(ParamChangeList& out, ChoiceParameter& param, std::int32_t index);
void append_int_change(ParamChangeList& out, IntParameter& param, std::int32_t index);
void append_toggle_change(ParamChangeList& out, ToggleParameter& param, bool on);

// The 33 effect values, then the fixed changes.
void fx_settings_to_param_changes(ParamChangeList& out, FxParams& fx, const FxSettings& settings);
// Switches, order slots, sync choices and pre-delay back to their built defaults.
void fx_fixed_param_changes(ParamChangeList& out, FxParams& fx);

// Source, target and amount of one slot.
void route_param_changes(ParamChangeList& out, ModSlotParams& slot, const PresetRoute& route);
// Every slot's three route entries, then every slot's via none, flip off and bypass off.
void route_extra_param_changes(ParamChangeList& out,
                               std::array<ModSlotParams, mod_slot_count>& slots,
                               const PresetRoutes& routes);

} // namespace tamsel
