#pragma once

#include "tamsel/src/params/param_builders.hpp"
#include "tamsel/src/params/param_entries.hpp"

namespace tamsel {

// How note velocity is scaled (sensitivity 0..1) and bent (curve -1..1, not smoothed).
struct VelocityParams {
    FloatParameter sensitivity;
    FloatParameter curve;
};

VelocityParams new_velocity_params(float default_sensitivity);

// sens, curve.
ParamList velocity_param_entries(VelocityParams& vel);

} // namespace tamsel
