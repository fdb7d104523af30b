/*
 * Brings the frame up to date for one sample: the smoothers of the due groups take a step, what
 * depends on them is derived again, then the controllers and the excite input are followed.
 * Results that need an exponential are kept in the frame beside the input they came from, and
 * redone only when that input differs. Within a step, sharing the chain and numbering the fields
 * come last, so that both see finished values.
 */
#include "src/lib/sample_frame_update.hpp"

#include "src/lib/choice_index.hpp"
#include "src/lib/serial_number.hpp"
#include "tamsel/src/params/choices.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace vorlane {

namespace {

std::uint8_t shape_index(std::int32_t value) {
    return choice_index_below(value, 6);
}

// Beats per second over beats per cycle gives cycles per second: 2 beats/s at 4 beats per cycle is
// 0.5 Hz. The table is indexed only once the choice is known to be a synced one. The smoothed rate
// comes in as a value, so its smoother has already stepped whichever branch is taken.
float lfo_rate_hz(const SampleFrame& f, const tamsel::LfoParams& lfo, float smoothed_rate) {
    const std::int32_t sync = lfo.sync.value();
    if (lfo.sync_exposed && tamsel::is_tempo_synced(sync)) {
        return f.beats_per_second / tamsel::sync_beats_per_cycle[sync];
    }
    return smoothed_rate;
}

float lfo_delay_seconds(const tamsel::LfoParams& lfo) {
    return lfo.delay_exposed ? lfo.delay.value() : 0.0f;
}

// The chain smoothers, the boundary and level compensation.
void step_chain_params(SampleFrame& f, SynthParams& p) {
    ChainParamValues& c = f.chain;
    c.stiffness = p.stiffness.next_smoothed();
    c.stiffness_slope = p.stiffness_slope.next_smoothed();
    c.tension = p.tension.next_smoothed();
    c.tension_slope = p.tension_slope.next_smoothed();
    c.damping = p.damping.next_smoothed();
    c.damping_slope = p.damping_slope.next_smoothed();
    c.weight = p.weight.next_smoothed();
    c.weight_slope = p.weight_slope.next_smoothed();
    c.stiffness_scatter = p.stiffness_scatter.next_smoothed();
    c.tension_scatter = p.tension_scatter.next_smoothed();
    c.weight_scatter = p.weight_scatter.next_smoothed();
    c.damping_scatter = p.damping_scatter.next_smoothed();
    c.scan_rate = p.scan_rate.next_smoothed();
    c.drive_pos = p.drive_pos.next_smoothed();
    c.drive_width = p.drive_width.next_smoothed();
    f.level_comp = p.level_comp.next_smoothed();
    c.fixed_ends = p.boundary.value() == static_cast<int>(tamsel::Boundary::Fixed);
    c.hardening = p.hardening.next_smoothed();
    c.damping_highs = p.damping_highs.next_smoothed();
}

// The drive, detune, width, excitation, bow and octave smoothers.
void step_voice_params(SampleFrame& f, SynthParams& p) {
    // The rate smoother runs on while the drive is synced.
    const float drive_rate = p.drive_rate.next_smoothed();
    // Takes the synced rate from the frame, which has to hold it before this step while
    // `drive_synced` is set.
    f.drive_rate_hz = f.drive_synced ? f.synced_drive_rate_hz : drive_rate;
    f.drive_depth = p.drive_depth.next_smoothed();
    f.drive_shape = shape_index(p.drive_shape.value());
    const float detune = p.detune.next_smoothed();
    f.tap_offset = 0.25f * p.stereo_width.next_smoothed();
    f.sidechain_input = p.sidechain_input.next_smoothed();
    f.bow_pressure = p.bow_pressure.next_smoothed();
    f.bow_speed = p.bow_speed.next_smoothed();
    f.strike_pos = p.strike_pos.next_smoothed();
    f.strike_width = p.strike_width.next_smoothed();
    f.octave_mix = p.octave_mix.next_smoothed();
    // Two powers are spared while detune rests. A detune of 1 is 15 cents each way: factors of
    // about 1.0087 and 0.9914, whose product is 1.
    if (detune != f.detune_seen) {
        f.detune_seen = detune;
        f.detune_up = std::exp2(15.0f * detune / 1200.0f);
        f.detune_down = std::exp2(-15.0f * detune / 1200.0f);
    }
}

void step_filter_params(SampleFrame& f, SynthParams& p) {
    const std::int32_t mode = p.filter_mode.value();
    // The range is checked before the narrowing: 257 cast to eight bits would otherwise pass for
    // mode 1. Whatever lies outside 1 to 3 becomes 0.
    f.filter_mode = mode >= 1 && mode <= 3 ? static_cast<std::uint8_t>(mode) : 0;
    f.filter_cutoff = p.filter_cutoff.next_smoothed();
    f.filter_resonance = p.filter_resonance.next_smoothed();
    f.filter_key_track = p.filter_key_track.next_smoothed();
}

void step_envelope_params(SampleFrame& f, SynthParams& p) {
    f.env1_steps = envelope_steps(smoothed_envelope_times(p.env1), f.sample_rate);
    f.env2_steps = envelope_steps(smoothed_envelope_times(p.env2), f.sample_rate);
}

void step_lfo_params(SampleFrame& f, SynthParams& p) {
    const float lfo1_rate = p.lfo1.rate.next_smoothed();
    f.lfo1_shape = shape_index(p.lfo1.shape.value());
    // In cycles per sample: 2 Hz at 48000 Hz advances the phase by about 0.0000417.
    f.lfo1_step = lfo_rate_hz(f, p.lfo1, lfo1_rate) / f.sample_rate;
    const float lfo2_rate = p.lfo2.rate.next_smoothed();
    f.lfo2_shape = shape_index(p.lfo2.shape.value());
    f.lfo2_step = lfo_rate_hz(f, p.lfo2, lfo2_rate) / f.sample_rate;
    f.lfo1_delay = lfo_delay_seconds(p.lfo1);
    f.lfo2_delay = lfo_delay_seconds(p.lfo2);
}

// The excite low-pass corner follows the scan rate.
void follow_scan_rate(SampleFrame& f) {
    // A scan rate of 440 Hz puts the corner at 198 Hz. At 48000 Hz the exponent is then about
    // -0.0259 and the coefficient about 0.0256.
    const float corner = std::fmin(0.45f * f.chain.scan_rate, f.filter_max_hz);
    const float exponent = -6.2831855f * corner / f.sample_rate;
    // Comparing the exponent rather than the corner also catches a changed sample rate.
    if (exponent != f.excite_exponent_seen) {
        f.excite_exponent_seen = exponent;
        f.excite_coefficient = 1.0f - std::exp(exponent);
    }
}

} // namespace

void step_frame_params(SampleFrame& f, SynthParams& p, ParamGroups due) {
    if ((due & kChainGroup) != 0) {
        step_chain_params(f, p);
        // Reads the scan rate that the chain step has just written, so it must come second.
        follow_scan_rate(f);
    }
    if ((due & kVoiceGroup) != 0) {
        step_voice_params(f, p);
    }
    if ((due & kFilterGroup) != 0) {
        step_filter_params(f, p);
    }
    if ((due & kEnvelopeGroup) != 0) {
        step_envelope_params(f, p);
    }
    if ((due & kLfoGroup) != 0) {
        step_lfo_params(f, p);
    }
    if ((due & kRouteGroup) != 0) {
        f.active_routes = smoothed_active_routes(p.mod_matrix);
    }
    // Voices keep what they derived from the chain fields until these change.
    if ((due & (kChainGroup | kRouteGroup)) != 0) {
        // Depends on the chain fields and on the decoded routes, so it waits for both, and either
        // group being due is reason enough to run it.
        share_chain_if_unmodulated(f);
    }
    // And what they derived from any of the fields until those change; the output gain and the
    // effects change none of them.
    if ((due & ~(kGainGroup | kEffectGroups)) != 0) {
        // A new number makes voices drop their held values, so it is given only after the last
        // field is written. With nothing but the gain due, the mask leaves 0 and the old number
        // stands.
        number_frame_fields(f);
    }
}

void follow_frame_controllers(SampleFrame& f, const SynthParams& p, const MidiState& midi) {
    const std::int32_t bend_range = p.bend_range.value();
    // Half a bend over a range of 2 semitones is 2^(1/12), about 1.0595. A change of range alone
    // ends here: it moves the factor but not `controllers_serial`.
    if (midi.bend != f.bend_seen || bend_range != f.bend_range_seen) {
        f.bend_seen = midi.bend;
        f.bend_range_seen = bend_range;
        f.bend_factor = std::exp2(static_cast<float>(bend_range) * midi.bend / 12.0f);
    }
    // Bits are compared instead of values, so a NaN that stays the same counts as unchanged and
    // does not draw a new number every sample.
    const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
    if (bits(midi.bend) != bits(f.midi_bend) || bits(midi.wheel) != bits(f.midi_wheel) ||
        bits(midi.pressure) != bits(f.midi_pressure) || bits(midi.breath) != bits(f.midi_breath)) {
        f.midi_bend = midi.bend;
        f.midi_wheel = midi.wheel;
        f.midi_pressure = midi.pressure;
        f.midi_breath = midi.breath;
        // Voices compare this number with the one their steady route inputs were written at, so
        // each change to the four copies above needs a new one.
        f.controllers_serial = next_serial_number();
    }
}

void follow_frame_playing(SampleFrame& f, const SynthParams& p, const MidiState& midi,
                          float excite_in, float& excite_lowpass) {
    follow_frame_controllers(f, p, midi);
    follow_frame_excite(f, excite_in, excite_lowpass);
}

float advance_sample_frame(SampleFrame& f, SynthParams& p, const MidiState& midi, float excite_in,
                           float& excite_lowpass) {
    // Goes first because the excite low-pass reads the coefficient and the input level stepped
    // here.
    step_frame_params(f, p, platform::plugin::kAllParamGroups);
    follow_frame_playing(f, p, midi, excite_in, excite_lowpass);
    // The group steps above leave the output gain alone, even when its group is due, so this is
    // its one step for the sample.
    return p.gain.next_smoothed();
}

} // namespace vorlane
