#pragma once

#include "tamsel/src/params/param_builders.hpp"
#include "tamsel/src/params/param_entries.hpp"

#include <string_view>

namespace tamsel {

// One ADSR envelope; times in seconds, sustain 0..1.
struct EnvelopeParams {
    FloatParameter attack;
    FloatParameter decay;
    FloatParameter sustain;
    FloatParameter release;
};

struct EnvelopeDefaults {
    float attack;
    float decay;
    float sustain;
    float release;
};

// Display names are the label, a blank and the field's word ("Env 1 Attack").
EnvelopeParams new_envelope_params(std::string_view label, EnvelopeDefaults defaults);

// atk, dec, sus, rel.
ParamList envelope_param_entries(EnvelopeParams& env);

} // namespace tamsel
