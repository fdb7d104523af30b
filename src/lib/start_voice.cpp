/*
 * Starts a note on a voice in one of two ways. A fresh start clears the chain, adds the excitation
 * straight to its positions and velocities and steps it once; a continued start leaves the chain
 * moving and stores the excitation for the crossfade. In both, the routes are evaluated once, from
 * the sources as they stand at the start, to place and scale the strike and the pluck. The
 * overload for lanes wraps this: it first fetches the running envelopes and phases, and afterwards
 * gives the lane the result.
 */
#include "src/lib/start_voice.hpp"

#include "src/dsp/excitation.hpp"
#include "src/dsp/scalar_math.hpp"
#include "tamsel/src/effects/finite_math.hpp"

#include <cmath>

namespace vorlane {

namespace {

using tamsel::clamp_finite;
using tamsel::ModTarget;

// One multiplier per use, so that a single note counter yields separate values for the drive, the
// two LFOs and the random source.
constexpr std::uint64_t kDriveOffsetStream = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kLfo1OffsetStream = 0xBF58476D1CE4E5B9ull;
constexpr std::uint64_t kLfo2OffsetStream = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kRandomStream = 0x94D049BB133111EBull;

void clear_for_fresh_start(Voice& v, const NoteStart& s) {
    MassChain& c = v.chain;
    c.pos.fill(0.0f);
    c.prev_pos.fill(0.0f);
    c.vel.fill(0.0f);
    c.strike_dv.fill(0.0f);
    c.strike_dx.fill(0.0f);
    c.step_phase = 0.0f;
    // 1 means the crossfade is over: a continued start that finds it there keeps nothing of
    // `strike_dv` and `strike_dx`.
    c.retrigger_xfade = 1.0f;
    v.bow_gate = 0.0f;
    v.tap_l = TapPhases{};
    v.tap_r = TapPhases{};
    tamsel::reset_svf(v.filter_l);
    tamsel::reset_svf(v.filter_r);
    // The filter memories and head phases were just set here, and the lane must take them instead
    // of carrying on its own.
    v.lanes_stale = true;
    v.env1 = {0.0f, EnvelopeStage::Attack};
    v.env2 = {0.0f, EnvelopeStage::Attack};
    v.drive_osc.phase = 0.0f;
    v.lfo1.phase = 0.0f;
    v.lfo2.phase = 0.0f;
    const bool reset = s.lfo_start_reset;
    v.drive_phase_offset = reset ? 0.0f : note_hash(s.age, kDriveOffsetStream);
    v.lfo1_phase_offset = reset ? 0.0f : note_hash(s.age, kLfo1OffsetStream);
    v.lfo2_phase_offset = reset ? 0.0f : note_hash(s.age, kLfo2OffsetStream);
}

float lfo_value_at_start(const OscState& osc, float offset, std::uint8_t shape) {
    const float p = wrap_unit(osc.phase + offset);
    // The floor turns a phase of exactly 1 into 0.
    return osc_shape_value(shape, p - std::floor(p), osc.held);
}

// Reads the envelopes, LFO phases and `note_random` from the voice, so these must be set for the
// new note first. A continued voice contributes its current envelope levels, a fresh one 0.
SourceValues note_start_sources(const Voice& v, const NoteStart& s) {
    const float lfo1 =
        lfo_value_at_start(v.lfo1, v.lfo1_phase_offset, s.lfo1_shape) * s.lfo1_delay_gain;
    const float lfo2 =
        lfo_value_at_start(v.lfo2, v.lfo2_phase_offset, s.lfo2_shape) * s.lfo2_delay_gain;
    return source_values({v.env1.level, v.env2.level, lfo1, lfo2, s.velocity, s.key, s.mod_wheel,
                          s.pitch_bend, s.aftertouch, v.note_random, s.breath});
}

} // namespace

float note_hash(std::uint64_t age, std::uint64_t multiplier) {
    std::uint64_t z = age * multiplier + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and rounding
    // never reaches 1.
    return static_cast<float>(z >> 40) / 16777216.0f;
}

void start_voice(Voice& v, const NoteStart& s) {
    // Must be read before `active` is set below, or an idle voice would count as sounding.
    const bool continued = s.continue_chain && v.active;
    // `s` must not refer to the start stored in here, since it is still read after this reset.
    v.pending_start.reset();
    v.handover_fade = 1.0f;
    v.release_after_start = false;
    v.kill_fade.reset();
    v.released = false;
    v.cancel_pending = false;
    v.active = true;
    v.key = s.key;
    // Key 69 gives 440 Hz, and key 81, an octave up, 880 Hz.
    v.base_freq = 440.0f * std::exp2((static_cast<float>(s.key) - 69.0f) / 12.0f);
    v.held = HeldVoiceValues{}; // they follow the key
    v.velocity = s.velocity;
    v.age = s.age;
    v.strike_flash = 1.0f;
    if (continued) {
        // Only the stage changes; the level stays, so the attack rises from where the envelope
        // stands.
        v.env1.stage = EnvelopeStage::Attack;
        v.env2.stage = EnvelopeStage::Attack;
    } else {
        clear_for_fresh_start(v, s);
    }
    v.note_random = 2.0f * note_hash(s.age, kRandomStream) - 1.0f;
    v.route_inputs.steady_due = true;

    const TargetValues m = evaluate_routes(note_start_sources(v, s), s.routes);
    const float centre = wrap_unit(s.strike_pos + m[target_index(ModTarget::StrikePos)]);
    const float width =
        clamp_finite(s.strike_width + m[target_index(ModTarget::StrikeWidth)], 0.05f, 1.0f);
    // A route sum of 0.7 on an amount of 1 makes 2.4, held to 2.
    const float amount =
        clamp_finite(s.strike_amount + 2.0f * m[target_index(ModTarget::StrikeAmount)], 0.0f, 2.0f);
    const float pluck =
        clamp_finite(s.pluck_amount + 2.0f * m[target_index(ModTarget::PluckAmount)], 0.0f, 2.0f);
    v.strike_pos_shown = centre;
    v.strike_width_shown = width;

    const std::uint32_t base_seed =
        (static_cast<std::uint32_t>(s.key) << 24) ^ static_cast<std::uint32_t>(s.age) ^ 0xA5A55A5Au;
    // New tables would alter a continued chain while it is still ringing.
    if (!continued) {
        draw_scatter_tables(v.chain, base_seed);
    }

    float strike_level = amount * s.velocity_curved;
    // At 0 the power would be 1, so skipping it changes nothing. At 1 the strike is scaled by the
    // square root of the ratio.
    if (s.level_comp > 0.0f) {
        strike_level *= std::pow(mode_frequency_ratio(s.chain, width), s.level_comp / 2.0f);
    }
    const float pluck_level = pluck * s.velocity_curved;
    const MassArray g = strike_profile(s.strike_shape, centre, width, base_seed);

    MassChain& c = v.chain;
    if (continued) {
        // The share of an earlier stored excitation to keep: 1 at crossfade 0, 0.5 halfway, 0 at
        // the end. Quick retriggers thus add to what is left instead of cutting it off.
        const float r =
            0.5f + 0.5f * std::cos(3.14159265f * clamp_finite(c.retrigger_xfade, 0.0f, 1.0f));
        for (int i = 0; i < kMassCount; ++i) {
            c.strike_dv[i] = c.strike_dv[i] * r + strike_level * g[i];
            c.strike_dx[i] = c.strike_dx[i] * r + pluck_level * g[i];
        }
        c.retrigger_xfade = 0.0f;
        return;
    }
    for (int i = 0; i < kMassCount; ++i) {
        c.vel[i] += strike_level * g[i];
        c.pos[i] += pluck_level * g[i];
    }
    step_chain(c, s.chain, 0.0f);
    // Previous and current positions start out equal, so the first step leaves no jump between
    // them.
    c.prev_pos = c.pos;
}

void start_voice(Voice& voice, VoiceLanes& lanes, std::size_t lane, const NoteStart& start) {
    // While a voice sounds, its lane holds the live values and the voice's own are old, so they
    // are copied back first. A fresh start then overwrites them. A continued one does not set
    // `lanes_stale`, so the lane's filter memories and head phases run on.
    const VoiceEnvelopes now = current_envelopes(lanes, lane);
    voice.env1 = now.env1;
    voice.env2 = now.env2;
    voice.drive_osc.phase = lanes.drive.phase[lane];
    voice.lfo1.phase = lanes.lfo1.phase[lane];
    voice.lfo2.phase = lanes.lfo2.phase[lane];
    start_voice(voice, start);
    take_voice_start(lanes, lane, voice);
}

} // namespace vorlane
