#include "tamsel/src/params/velocity_params.hpp"

#include "platform/plugin/value_texts.hpp"

namespace tamsel {

VelocityParams new_velocity_params(float default_sensitivity) {
    return {
        new_unit_param("Vel Sens", default_sensitivity),
        FloatParameter("Vel Curve", 0.0f, platform::plugin::FloatRange::linear(-1.0f, 1.0f))
            .with_value_to_text(platform::plugin::rounded_decimals_conversion(2)),
    };
}

ParamList velocity_param_entries(VelocityParams& vel) {
    return {
        {vel.sensitivity, "sens", ""},
        {vel.curve, "curve", ""},
    };
}

} // namespace tamsel
