#pragma once

#include "src/params/synth_params.hpp"

#include <optional>
#include <string>

namespace vorlane {

// Editor thread: the current values as preset text on the clipboard. Nothing on success, else
// "clipboard open failed: {}" or "clipboard write failed: {}". Changes no parameter.
std::optional<std::string> write_preset_text(const SynthParams& params);

} // namespace vorlane
