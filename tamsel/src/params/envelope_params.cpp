/*
 * Builds the four parameters of an ADSR envelope from a label and defaults, and lists them under
 * short ids.
 */
#include "tamsel/src/params/envelope_params.hpp"

namespace tamsel {

// The values fill EnvelopeParams by position, and its fields share one type, so swapping two lines
// would still compile.
EnvelopeParams new_envelope_params(std::string_view label, EnvelopeDefaults defaults) {
    return {
        new_time_param(label_name(label, "Attack"), defaults.attack, 0.0001f, 5.0f, -2.0f),
        new_time_param(label_name(label, "Decay"), defaults.decay, 0.001f, 8.0f, -1.5f),
        new_unit_param(label_name(label, "Sustain"), defaults.sustain),
        new_time_param(label_name(label, "Release"), defaults.release, 0.001f, 8.0f, -1.5f),
    };
}

// The ids do not name the envelope, so the lists of two envelopes hold the same four.
ParamList envelope_param_entries(EnvelopeParams& env) {
    return {
        {env.attack, "atk", ""},
        {env.decay, "dec", ""},
        {env.sustain, "sus", ""},
        {env.release, "rel", ""},
    };
}

} // namespace tamsel
