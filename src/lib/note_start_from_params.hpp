#pragma once

#include "src/lib/midi_state.hpp"
#include "src/lib/note_start.hpp"
#include "src/params/synth_params.hpp"

#include <cstdint>

namespace vorlane {

// A note start from the parameters' current values and the controllers; `age` is the note
// counter after it was incremented for this note. Audio thread.
NoteStart note_start_from_params(const SynthParams& params, const MidiState& midi, std::uint8_t key,
                                 float velocity, std::uint64_t age);

} // namespace vorlane
