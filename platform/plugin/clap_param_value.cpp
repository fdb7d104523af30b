/*
 * Converts between the normalised 0..1 floats of the parameters and the values a CLAP host sees.
 */
#include "platform/plugin/clap_param_value.hpp"

#include <cmath>

namespace platform::plugin {

double clap_max_value(const ParamRef& param) {
    const std::int32_t steps = param.step_count();
    return steps > 0 ? static_cast<double>(steps) : 1.0;
}

double clap_value_of_normalized(const ParamRef& param, float normalized) {
    const std::int32_t steps = param.step_count();
    const double n = static_cast<double>(normalized);
    // With 4 steps, 0.3 becomes 1.2 and leaves as step 1.
    return steps > 0 ? std::round(n * steps) : n;
}

std::optional<float> normalized_of_clap_value(const ParamRef& param, double value) {
    // Tested first, because fmax would quietly turn a NaN into 0.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double max = clap_max_value(param);
    const double clamped = std::fmin(std::fmax(value, 0.0), max);
    const std::int32_t steps = param.step_count();
    // With 4 steps, 2.6 rounds to 3 and gives 0.75, while 9 is clamped to 4 and gives 1.
    return static_cast<float>(steps > 0 ? std::round(clamped) / max : clamped);
}

} // namespace platform::plugin
