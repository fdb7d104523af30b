#pragma once

#include "platform/plugin/plugin.hpp"

namespace vorlane {

struct SynthPlugin;

// Audio thread: renders one block. Never allocates, waits or throws.
platform::plugin::ProcessStatus
process_synth_plugin(SynthPlugin& plugin, const platform::plugin::ProcessBuffers& buffers,
                     const platform::plugin::ProcessContext& context);

} // namespace vorlane
