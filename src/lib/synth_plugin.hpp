#pragma once

#include "platform/plugin/plugin.hpp"
#include "src/dsp/mass_chain.hpp"
#include "src/lib/block_derived.hpp"
#include "src/lib/editor_channels.hpp"
#include "src/lib/editor_inputs.hpp"
#include "src/lib/midi_state.hpp"
#include "src/lib/voice.hpp"
#include "src/lib/voice_lanes.hpp"
#include "src/params/synth_params.hpp"
#include "tamsel/src/effects/effects_chain.hpp"
#include "tamsel/src/string_snapshot/string_snapshot.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace vorlane {

inline constexpr std::size_t kVoiceCount = 8;
inline constexpr std::uint8_t kNoPreset = 255;

// One instance's state. The voices live inside it, so notes never allocate; the records it
// shares with the editor sit behind shared handles, in `editor_channels` by the way they travel.
// It never moves once built.
struct SynthPlugin {
    tamsel::EffectsChain effects;
    std::array<Voice, kVoiceCount> voices{};
    std::array<VoiceLanes, (kVoiceCount + kLaneCount - 1) / kLaneCount> voice_lanes{};
    MidiState midi = new_midi_state();
    std::shared_ptr<SynthParams> params;
    EditorChannels editor_channels;
    std::uint64_t note_counter = 0;
    float dc_x1_left = 0.0f;
    float dc_y1_left = 0.0f;
    float dc_x1_right = 0.0f;
    float dc_y1_right = 0.0f;
    float sample_rate = 44100.0f;
    float dc_coefficient = 0.0f;
    float excite_lowpass = 0.0f;
    float smoothed_expression = 1.0f;
    std::uint8_t last_preset = kNoPreset;
    // The resting chain the editor is shown while no voice sounds; kept to avoid rebuilding it.
    MassChain idle_chain{};
    // The frame and sample values as the last block left them; an activation rebuilds them.
    BlockDerived derived{};
    // What the snapshot last showed of the resting chain: its settings and scalars, while no
    // voice has been published since; a voice's publish or a settings change invalidates it.
    std::optional<std::array<float, tamsel::kSnapshotScalars>> published_idle_scalars{};
    ChainSettings published_idle_settings{};
    // Tests only: every sample rebuilds every change group and forgets every held value
    // (forget_held_values), to check the caches against a full recompute.
    bool full_recompute = false;
};

// exp(-2π·15 / rate): a 15 Hz corner.
float dc_blocker_coefficient(float sample_rate);

// Main thread, once per instance: every member at its initial value, effects built for 44100 Hz.
std::unique_ptr<SynthPlugin> build_synth_plugin();

// Main thread, while no processing runs: the rate, the effects rebuilt for it, the DC
// coefficient and the process-wide cosine tables. Sounding voices go on sounding.
bool activate_synth_plugin(SynthPlugin& plugin, double sample_rate);

// Audio thread (or main thread while not processing). Pedal-held keys are released first, as
// the pedal's release would; then effects, filter integrators, DC blocker and pedal state are
// cleared. Voices keep sounding otherwise.
void reset_synth_plugin(SynthPlugin& plugin);

// Clones of the handles the instance shares with its editors.
EditorInputs editor_inputs_of(const SynthPlugin& plugin);

// Main thread: the editor holding the creation inputs of every window it opens.
std::unique_ptr<platform::plugin::Editor>
create_synth_editor(SynthPlugin& plugin, EditorWindowOpener open_window = nullptr);

} // namespace vorlane
