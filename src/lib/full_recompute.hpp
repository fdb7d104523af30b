#pragma once

#include "src/lib/sample_frame.hpp"
#include "src/lib/synth_plugin.hpp"

namespace vorlane {

// Audio thread, before a sample's rebuild, only while the instance's full_recompute is on
// (tests): forgets every value the block loop, the voices and the effects keep from earlier
// samples, so that this sample derives all of them anew. Signal memories (chain masses, filter
// integrators, effect buffers, oscillator phases) stay. A render with it on must equal one
// without, bit for bit; where it does not, a cache misses one of its invalidations.
void forget_held_values(SynthPlugin& plugin, SampleFrame& frame);

} // namespace vorlane
