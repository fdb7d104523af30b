/*
 * Builds the velocity parameters in member order, because the braces fill the struct by position,
 * and lists them under the short ids that follow vel_.
 */
#include "tamsel/src/params/velocity_params.hpp"

namespace tamsel {

VelocityParams new_velocity_params(float default_sensitivity) {
    return {
        new_unit_param("Vel Sens", default_sensitivity),
        new_decimal_param("Vel Curve", 0.0f, platform::plugin::FloatRange::linear(-1.0f, 1.0f),
                          {"", 2, std::nullopt}),
    };
}

ParamList velocity_param_entries(VelocityParams& vel) {
    return {
        {vel.sensitivity, "sens", ""},
        {vel.curve, "curve", ""},
    };
}

} // namespace tamsel
