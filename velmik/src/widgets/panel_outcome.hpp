#pragma once

#include "velmik/src/widgets/param_edit.hpp"

namespace velmik {

// What a panel's update hands back for the editor to carry out; panels never write parameters.
struct Forward {
    ParamEdit edit; // performed as the editor's own edit
};
struct Apply {
    ParamChangeList changes; // each entry a whole gesture, in order
};
struct Nothing {};

} // namespace velmik
