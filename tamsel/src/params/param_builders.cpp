/*
 * Turns short descriptions of a parameter into configured parameter objects, so that the sets
 * share the same smoothing and text rules. Plain, unit, time and EQ gain parameters all pass
 * through new_decimal_param; frequencies and choices are put together separately because their
 * texts work differently.
 */
#include "tamsel/src/params/param_builders.hpp"

#include "platform/plugin/value_texts.hpp"

#include <vector>

namespace tamsel {

using platform::plugin::FloatRange;
using platform::plugin::SmoothingStyle;

std::string label_name(std::string_view label, std::string_view word) {
    std::string name(label);
    name += ' ';
    name += word;
    return name;
}

FloatParameter new_decimal_param(std::string name, float default_value, FloatRange range,
                                 DecimalLook look) {
    FloatParameter param(std::move(name), default_value, range);
    // An absent time skips the call and leaves the parameter without this smoothing, as the LFO
    // delay asks for.
    if (look.smoothing_ms) {
        param.with_smoothing(SmoothingStyle::linear(*look.smoothing_ms));
    }
    param.with_unit(std::string(look.unit))
        .with_value_to_text(platform::plugin::rounded_decimals_conversion(look.decimals));
    return param;
}

FloatParameter new_plain_float_param(std::string name, float default_value, FloatRange range) {
    // The empty braces select DecimalLook's own defaults, so changing those changes every
    // parameter built here.
    return new_decimal_param(std::move(name), default_value, range, {});
}

FloatParameter new_unit_param(std::string name, float default_value) {
    return new_plain_float_param(std::move(name), default_value, FloatRange::linear(0.0f, 1.0f));
}

FloatParameter new_time_param(std::string name, float default_value, float min, float max,
                              float exponent) {
    // The exponent is turned into a factor first: -2 would give 0.25, the factor
    // new_frequency_param passes directly.
    return new_decimal_param(std::move(name), default_value,
                             FloatRange::skewed(min, max, FloatRange::skew_factor(exponent)),
                             {" s", 3});
}

FloatParameter new_frequency_param(std::string name, float default_value, float min, float max) {
    // Bypasses new_decimal_param because the text switches between hertz and kilohertz and needs a
    // parser to match.
    return FloatParameter(std::move(name), default_value, FloatRange::skewed(min, max, 0.25f))
        .with_smoothing(SmoothingStyle::linear(20.0f))
        .with_value_to_text(platform::plugin::hz_conversion(0))
        .with_text_to_value(platform::plugin::hz_parser());
}

FloatParameter new_eq_gain_param(std::string name, float default_db) {
    return new_decimal_param(std::move(name), default_db, FloatRange::linear(-18.0f, 18.0f),
                             {" dB"});
}

ChoiceParameter new_choice_param(std::string name, std::int32_t default_index, ChoiceTable table) {
    // Names and ids are filled in one pass, so position i in both lists is table row i, the same
    // index an enum value casts to.
    std::vector<std::string> names;
    std::vector<std::string> ids;
    names.reserve(table.size());
    ids.reserve(table.size());
    for (const ChoiceEntry& entry : table.entries()) {
        names.emplace_back(entry.name);
        ids.emplace_back(entry.id);
    }
    return ChoiceParameter(std::move(name), default_index, std::move(names), std::move(ids));
}

} // namespace tamsel
