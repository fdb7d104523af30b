#pragma once

#include "src/lib/note_start.hpp"
#include "src/lib/voice.hpp"
#include "src/lib/voice_lanes.hpp"

#include <cstddef>
#include <cstdint>

namespace vorlane {

// Per-note value in [0, 1) from the note counter, one stream per multiplier.
float note_hash(std::uint64_t age, std::uint64_t multiplier);

// Starts the note on the voice: fresh (chain cleared, excited, stepped once) or, in Continue mode
// on a sounding voice, continued (the excitation waits for the retrigger crossfade). Audio thread.
void start_voice(Voice& voice, const NoteStart& start);

// start_voice for the voice of lane `lane` in `lanes`, which carry its envelopes and oscillator
// phases: a continued start goes on from where they stand.
void start_voice(Voice& voice, VoiceLanes& lanes, std::size_t lane, const NoteStart& start);

} // namespace vorlane
