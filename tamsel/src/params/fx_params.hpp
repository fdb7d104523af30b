#pragma once

#include "tamsel/src/params/fx_settings.hpp"
#include "tamsel/src/params/param_builders.hpp"
#include "tamsel/src/params/param_entries.hpp"
#include "tamsel/src/params/param_fields.hpp"

#include <array>
#include <cstddef>

namespace tamsel {

struct FilterFxParams {
    ToggleParameter on;
    ChoiceParameter mode;
    FloatParameter cutoff;
    FloatParameter resonance;
    FloatParameter mix;
};

struct DistortionFxParams {
    ToggleParameter on;
    FloatParameter drive;
    FloatParameter tone;
    FloatParameter mix;
};

struct ChorusFxParams {
    ToggleParameter on;
    FloatParameter rate;
    ChoiceParameter sync;
    FloatParameter depth;
    FloatParameter delay;
    FloatParameter mix;
};

struct FlangerFxParams {
    ToggleParameter on;
    FloatParameter rate;
    ChoiceParameter sync;
    FloatParameter depth;
    FloatParameter delay;
    FloatParameter feedback;
    FloatParameter mix;
};

struct DelayFxParams {
    ToggleParameter on;
    ChoiceParameter sync;
    FloatParameter time;
    FloatParameter feedback;
    FloatParameter mix;
};

struct ReverbFxParams {
    ToggleParameter on;
    FloatParameter size;
    FloatParameter damp;
    FloatParameter width;
    FloatParameter mix;
    // Seconds, shown in milliseconds.
    FloatParameter pre_delay;
};

struct EqFxParams {
    ToggleParameter on;
    FloatParameter low_cut;
    FloatParameter low_freq;
    FloatParameter low_gain;
    FloatParameter mid_freq;
    FloatParameter mid_gain;
    FloatParameter mid_q;
    FloatParameter high_freq;
    FloatParameter high_gain;
    FloatParameter high_cut;
    FloatParameter mix;
};

inline constexpr std::size_t fx_order_slot_count = 8;

// A position in the chain: 1..7 place the effect of kind value - 1, anything else is empty.
using FxOrderSlot = IntParameter;

struct FxParams {
    FilterFxParams filter;
    DistortionFxParams distortion;
    ChorusFxParams chorus;
    FlangerFxParams flanger;
    DelayFxParams delay;
    ReverbFxParams reverb;
    EqFxParams eq;
    std::array<FxOrderSlot, fx_order_slot_count> order;
};

// The effect values default to `defaults`; switches, sync choices, pre-delay and order slots
// have defaults of their own.
FxParams new_fx_params(const FxSettings& defaults);

// The effects' entries with ids local to the set ("filter_on", "kind_3") and groups without
// the leading "Effects".
ParamList fx_param_entries(FxParams& fx);

// While the record is built: the k-th effect of the listing order (filter, distortion, chorus,
// flanger, delay, reverb, EQ) reports its sets and ramps to group `first << k`; the order slots,
// read once per block, to every group.
void assign_fx_change_groups(FxParams& fx, platform::plugin::ParamGroups first);

// Reports the keys that reach the effects, then routes them on to each effect and order slot.
void load_fx_fields(const FieldMap& fields);

} // namespace tamsel
