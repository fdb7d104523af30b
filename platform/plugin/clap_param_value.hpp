#pragma once

#include "platform/plugin/param_ref.hpp"

#include <optional>

namespace platform::plugin {

// CLAP values: a float parameter speaks its normalised value (0..1); a stepped one (integer,
// toggle, choice) its step number 0..step_count, so hosts can show and snap whole steps.
double clap_value_of_normalized(const ParamRef& param, float normalized);
double clap_max_value(const ParamRef& param);

// Out-of-range values are clamped and stepped ones rounded; a non-finite value gives nothing.
std::optional<float> normalized_of_clap_value(const ParamRef& param, double value);

} // namespace platform::plugin
