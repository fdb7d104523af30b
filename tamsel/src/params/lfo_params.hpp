#pragma once

#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/params/param_builders.hpp"
#include "tamsel/src/params/param_entries.hpp"

#include <string_view>

namespace tamsel {

// One LFO. The engine follows the sync choice and the delay only where they are exposed; a set
// with them hidden still lists them, flagged hidden.
struct LfoParams {
    FloatParameter rate;
    ChoiceParameter shape;
    ChoiceParameter sync;
    FloatParameter delay;
    bool sync_exposed = false;
    bool delay_exposed = false;
};

// Sync and delay hidden.
LfoParams new_lfo_params(std::string_view label, float default_rate_hz, LfoShape default_shape);
LfoParams lfo_with_sync(LfoParams lfo);
LfoParams lfo_with_delay(LfoParams lfo);

// Seconds 0..5, not smoothed, two decimals.
FloatParameter new_lfo_delay_param(std::string_view label);

// rate, shape, sync, delay.
ParamList lfo_param_entries(LfoParams& lfo);

} // namespace tamsel
