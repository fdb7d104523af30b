#pragma once

#include "platform/plugin/param_ref.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/params/synth_params.hpp"

namespace vorlane {

// The string section a parameter acts on; kind and object must both match. damping_highs and
// every parameter outside the material and excitation rows belong to none.
EditorSection section_of_param(SynthParams& params, platform::plugin::ParamRef param);

} // namespace vorlane
