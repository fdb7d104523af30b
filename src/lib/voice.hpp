#pragma once

#include "src/dsp/band_limited_shape.hpp"
#include "src/dsp/mass_chain.hpp"
#include "src/dsp/scalar_math.hpp"
#include "src/dsp/scan.hpp"
#include "src/lib/envelope.hpp"
#include "src/lib/mod_routes.hpp"
#include "src/lib/note_start.hpp"
#include "src/lib/oscillator.hpp"
#include "tamsel/src/effects/svf.hpp"

#include <cstdint>
#include <optional>

namespace vorlane {

// Holds a voice's own chain settings and level compensation, with the inputs they were computed
// from. Both are pure functions of those inputs, so they stay right until an input changes: the
// compensation is compared against its inputs every sample, the settings at every chain step.
// A note start clears `valid`. Why: a voice whose modulation holds still skips the scaling, a
// sine and a power.
struct VoiceChainCache {
    ChainParamValues inputs{};
    // The frame's chain_serial when the inputs the frame does not modulate last matched.
    std::uint64_t chain_serial = 0;
    float level_comp = 0.0f;
    ChainSettings settings{};
    float compensation = 1.0f;
    bool valid = false;
};

// What a voice needs of its chain settings every sample; the whole settings are built only for
// a chain step, every few dozen samples.
struct ChainPerSample {
    float scan_rate = 0.0f;
    float scan_step = 0.0f; // scan rate / sample rate: chain steps per sample
    float drive_pos = 0.0f;
    float compensation = 1.0f;
};

// Holds the per-sample values a voice derives from the frame's fields, its note and its steady
// route sums. They are recomputed when the frame's fields get a new number (fields_serial), when
// the frame's chain fields get a new number (chain_serial, for the chain values only) or when
// the steady sums are refreshed (sums_generation); a note start sets fields_serial to 0, which
// no frame carries. Values that a moving route reaches are recomputed every sample instead.
// Why: most samples change none of these inputs.
struct HeldVoiceValues {
    ChainPerSample chain{};
    float drive_step = 0.0f;  // drive rate / sample rate
    float drive_scale = 0.0f; // 0.05 · drive depth
    ScanStep scan_left{};     // of the read heads
    ScanStep scan_right{};
    float head_inc = 0.0f; // the faster head's |increment|, which the shape is limited for
    float cutoff = 0.0f;
    float resonance = 0.0f;
    float damping = 0.0f; // of the filter, whose gains follow cutoff and resonance
    float pan_left = 1.0f;
    float pan_right = 1.0f;
    // The targets the values above were worked out from; between two full follows a moving
    // route's target is followed only when its value changes a bit (an envelope at its sustain
    // holds it still).
    VoiceTargets targets{};
    std::uint64_t fields_serial = 0; // 0: nothing held (a note start clears it)
    std::uint64_t chain_serial = 0;
    std::uint64_t sums_generation = 0;
};

// A voice's steady route inputs (from velocity on), written anew only at a note start, a full
// recompute, or when the frame's controllers get a new number; the envelopes and LFOs before them
// are 0 here, their values being in its group's lanes. Why: most samples move none of the steady
// ones.
struct VoiceRouteInputs {
    RouteInputs values{};
    std::uint64_t controllers_serial = 0; // the frame's controllers_serial they were written at
    bool steady_due = true;
};

// One of the eight voices. A default-constructed voice is idle, as the plug-in builds it.
struct Voice {
    std::optional<float> kill_fade;         // choke gain, 1 → 0 in 3 ms
    std::optional<NoteStart> pending_start; // a start queued behind the handover fade
    float handover_fade = 1.0f;
    bool release_after_start = false;
    MassChain chain{};
    // What a start sets, for its lane to carry on (current_envelopes).
    EnvelopeState env1{};
    EnvelopeState env2{};
    // The memories of these and the heads' phases below are what a start or a reset sets; while
    // the voice sounds, its lane in VoiceLanes carries them on. Whatever sets them sets
    // `lanes_stale`.
    tamsel::SvfState filter_l{};
    tamsel::SvfState filter_r{};
    CachedExp2 cutoff_factor{};
    std::uint64_t age = 0;
    TapPhases tap_l{};
    TapPhases tap_r{};
    // What both phases of the heads read where their increment would fold harmonics back.
    BandLimitedShape shape{};
    float base_freq = 0.0f;
    float velocity = 0.0f;
    float note_random = 0.0f;
    // Their phases and offsets are what a start sets, for the lanes to carry the phases on.
    OscState drive_osc{};
    OscState lfo1{};
    OscState lfo2{};
    float drive_phase_offset = 0.0f;
    float lfo1_phase_offset = 0.0f;
    float lfo2_phase_offset = 0.0f;
    // Written for the editor's string view only.
    float drive_position = 0.5f;
    float drive_signal = 0.0f;
    float strike_flash = 0.0f;
    float strike_pos_shown = 0.25f;
    float strike_width_shown = 0.2f;
    float bow_gate = 0.0f;
    bool lanes_stale = true;
    bool lanes_held_due = true; // the held filter gains, damping, pans or head steps changed
    bool active = false;
    bool released = false;
    bool cancel_pending = false;
    std::uint8_t key = 0;
    VoiceChainCache chain_cache{};
    VoiceRouteInputs route_inputs{};
    VoiceRouteSums route_sums{};
    HeldVoiceValues held{};
};

} // namespace vorlane
