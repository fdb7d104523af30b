#pragma once

#include "tamsel/src/params/mod_choices.hpp"
#include "tamsel/src/params/param_builders.hpp"
#include "tamsel/src/params/param_entries.hpp"
#include "tamsel/src/params/param_fields.hpp"

#include <array>
#include <cstddef>

namespace tamsel {

inline constexpr std::size_t mod_slot_count = 8;

// One modulation route: source, target, amount, optional second source, flip and bypass.
struct ModSlotParams {
    ChoiceParameter source;
    ChoiceParameter target;
    FloatParameter amount;
    ChoiceParameter via;
    ToggleParameter flip;
    ToggleParameter bypass;
};

struct ModSlotDefaults {
    ModSource source;
    ModTarget target;
    float amount;
};

// The slots of a new record: Env 1 to Amp in slot 1, the controller routes in slots 2 to 5 and
// inactive placeholders after them.
inline constexpr std::array<ModSlotDefaults, mod_slot_count> default_mod_slots{{
    {ModSource::Env1, ModTarget::Amp, 1.0f},
    {ModSource::Velocity, ModTarget::FilterCutoff, 0.15f},
    {ModSource::ModWheel, ModTarget::DriveDepth, 0.6f},
    {ModSource::Aftertouch, ModTarget::DriveDepth, 0.4f},
    {ModSource::Velocity, ModTarget::StrikeWidth, -0.2f},
    {ModSource::Lfo1, ModTarget::None, 0.0f},
    {ModSource::Lfo2, ModTarget::None, 0.0f},
    {ModSource::Velocity, ModTarget::None, 0.0f},
}};

// The 8 slots, slot 1 first; no parameter of its own.
struct ModMatrixParams {
    std::array<ModSlotParams, mod_slot_count> slots;
};

// Slot `number` counts from 1 and names the parameters ("Mod 3 Amt").
ModSlotParams new_mod_slot_params(std::size_t number, ModSlotDefaults defaults);
ModMatrixParams new_mod_matrix_params();

// src, dst, amt, via, flip, byp.
ParamList route_param_entries(ModSlotParams& slot);
// Every slot's entries, numbered: src_1 .. byp_8 in groups "Mod slot 1" .. "Mod slot 8".
ParamList collect_route_param_entries(ModMatrixParams& matrix);

// Reports the keys that reach the matrix, then hands each slot the keys ending in its number.
void load_mod_matrix_fields(const FieldMap& fields);

} // namespace tamsel
