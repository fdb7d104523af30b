#pragma once

#include "platform/base/result.hpp"
#include "src/params/synth_params.hpp"

namespace vorlane {

// Editor thread: the current values as preset text on the clipboard; on failure
// "clipboard open failed: {}" or "clipboard write failed: {}". Changes no parameter.
platform::base::Result<> write_preset_text(const SynthParams& params);

} // namespace vorlane
