#pragma once

#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/toggle_parameter.hpp"
#include "tamsel/src/params/choice_table.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

using platform::plugin::ChoiceParameter;
using platform::plugin::FloatParameter;
using platform::plugin::IntParameter;
using platform::plugin::ToggleParameter;

// A nested set's display name: its label, a blank and the parameter's word ("Env 1 Attack").
std::string label_name(std::string_view label, std::string_view word);

// How a float parameter moves and reads: linear smoothing over smoothing_ms (none when absent),
// its unit and its value text rounded to a number of decimals.
struct DecimalLook {
    std::string_view unit = "";
    int decimals = 2;
    std::optional<float> smoothing_ms = 20.0f;
};

// The one builder behind the float parameters shown in fixed decimals.
FloatParameter new_decimal_param(std::string name, float default_value,
                                 platform::plugin::FloatRange range, DecimalLook look);

// Float with linear smoothing over 20 ms and two decimals: the common case for every set.
FloatParameter new_plain_float_param(std::string name, float default_value,
                                     platform::plugin::FloatRange range);

// 0..1, linear smoothing 20 ms, two decimals, no unit.
FloatParameter new_unit_param(std::string name, float default_value);

// Seconds over min..max skewed by 2^exponent, linear smoothing 20 ms, unit " s", three decimals.
FloatParameter new_time_param(std::string name, float default_value, float min, float max,
                              float exponent);

// Hertz over min..max skewed by 0.25, linear smoothing 20 ms, hertz/kilohertz text, hertz parser.
FloatParameter new_frequency_param(std::string name, float default_value, float min, float max);

// Decibels over -18..18, linear smoothing 20 ms, unit " dB", two decimals.
FloatParameter new_eq_gain_param(std::string name, float default_db);

// A choice over one of the constant tables, starting at default_index.
ChoiceParameter new_choice_param(std::string name, std::int32_t default_index, ChoiceTable table);

template <class E> ChoiceParameter new_choice_param(std::string name, E default_value) {
    return new_choice_param(std::move(name), static_cast<std::int32_t>(default_value),
                            choice_table<E>());
}

} // namespace tamsel
