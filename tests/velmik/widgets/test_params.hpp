/*
 * Builds ready-made choice and float parameters for the widget tests, so that a test states only
 * the name, the size and the starting value it depends on.
 */
#pragma once

#include "velmik/src/widgets/param_edit.hpp"

#include <string>
#include <vector>

namespace velmik::test {

using platform::plugin::FloatRange;
using platform::plugin::IntRange;

// The 13-option tempo-sync choice with its display names.
inline ChoiceParameter sync_division_param(int default_index = 0) {
    std::vector<std::string> names{"Hz",   "4/1", "2/1",  "1/1",  "1/2",   "1/4", "1/4T",
                                   "1/8D", "1/8", "1/8T", "1/16", "1/16T", "1/32"};
    return ChoiceParameter("Sync", default_index, names, names);
}

// Option names are the parameter's name plus the index: "Mode" with 4 options gives Mode0 to
// Mode3.
inline ChoiceParameter choice_param(std::string name, int options, int default_index = 0) {
    std::vector<std::string> names;
    for (int i = 0; i < options; ++i)
        names.push_back(name + std::to_string(i));
    // The name may be moved only here, after the loop has read it for every option.
    return ChoiceParameter(std::move(name), default_index, names, names);
}

// Default and current value are separate, so a test can start away from the default; both are
// plain values on a linear 0 to 1 range.
inline FloatParameter unit_param(std::string name, float default_value, float value) {
    FloatParameter p(std::move(name), default_value, FloatRange::linear(0, 1));
    p.set_plain(value);
    return p;
}

} // namespace velmik::test
