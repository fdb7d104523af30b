#pragma once

#include "src/lib/midi_state.hpp"
#include "src/lib/sample_frame.hpp"
#include "src/params/synth_params.hpp"

#include <cmath>

namespace vorlane {

// Audio thread, once per sample, before the voices run. The first half depends on the parameters
// alone, so while none moved the block loop keeps its last result; the second follows the playing.

// The frame's part of the due groups: every smoother of a due group takes one step (chain, level
// compensation; drive, envelopes, filter, LFOs, detune, width, excitation; route amounts), the
// routes are decoded, the excite coefficient follows the scan rate and the chain is shared where
// no route reaches it. Fields of groups not due keep their values.
void step_frame_params(SampleFrame& frame, SynthParams& params, ParamGroups due);

// Bend and the controllers: changes nothing until an event or the bend range moves them.
void follow_frame_controllers(SampleFrame& frame, const SynthParams& params, const MidiState& midi);

// The excite low-pass, once a sample (its state lives in the plug-in record). `excite_in` is
// this sample's mean of the excite bus (0 without one); a non-finite sample counts as 0 so it
// cannot latch the filter. Inline: the block loop calls it every sample, and a call there
// would cost more than the filter.
inline void follow_frame_excite(SampleFrame& frame, float excite_in, float& excite_lowpass) {
    const float x = std::isfinite(excite_in) ? excite_in : 0.0f;
    excite_lowpass += (x - excite_lowpass) * frame.excite_coefficient;
    frame.excite = excite_lowpass * frame.sidechain_input;
}

// Both of the above.
void follow_frame_playing(SampleFrame& frame, const SynthParams& params, const MidiState& midi,
                          float excite_in, float& excite_lowpass);

// Both halves for every group, and a step of the output gain, which it returns.
float advance_sample_frame(SampleFrame& frame, SynthParams& params, const MidiState& midi,
                           float excite_in, float& excite_lowpass);

} // namespace vorlane
