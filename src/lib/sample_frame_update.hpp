#pragma once

#include "src/lib/midi_state.hpp"
#include "src/lib/sample_frame.hpp"
#include "src/params/synth_params.hpp"

namespace vorlane {

// Audio thread, once per sample, before the voices run. The block loop builds the sample's effect
// settings between the two halves, so every smoother keeps its place in the stepping order.

// The chain, drive, envelope, filter and LFO smoothers and the route table.
void advance_frame_voice_params(SampleFrame& frame, SynthParams& params);

// Bend, detune, gain, level compensation, width, the excite low-pass (its state lives in the
// plug-in record), the controllers and the chain sharing. `excite_in` is this sample's mean of the
// excite bus (0 without one); a non-finite sample counts as 0 so it cannot latch the filter.
// Returns the smoothed output gain, which the block loop applies.
float advance_frame_remaining(SampleFrame& frame, SynthParams& params, const MidiState& midi,
                              float excite_in, float& excite_lowpass);

// Both halves with nothing in between.
float advance_sample_frame(SampleFrame& frame, SynthParams& params, const MidiState& midi,
                           float excite_in, float& excite_lowpass);

} // namespace vorlane
