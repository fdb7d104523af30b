#pragma once

#include "src/params/synth_params.hpp"
#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/presets/preset_record.hpp"

namespace vorlane {

// Pairs each of a preset's 59 sound values with its parameter, in the record's order, which is
// also the order applying emits them. The visitor offers number(param, field),
// choice(param, field, table) and gain(param, field in dB). Params and record may be const.
template <class Params, class Record, class Visitor>
void for_each_sound_field(Params& p, Record& r, Visitor&& v) {
    using namespace tamsel;
    v.number(p.strike_pos, r.strike_pos);
    v.number(p.strike_width, r.strike_width);
    v.number(p.strike_amount, r.strike_amount);
    v.number(p.pluck_amount, r.pluck_amount);
    v.choice(p.strike_shape, r.strike_shape, choice_table<StrikeShape>());
    v.number(p.stiffness, r.stiffness);
    v.number(p.stiffness_slope, r.stiffness_slope);
    v.number(p.tension, r.tension);
    v.number(p.tension_slope, r.tension_slope);
    v.number(p.damping, r.damping);
    v.number(p.damping_slope, r.damping_slope);
    v.number(p.weight, r.weight);
    v.number(p.weight_slope, r.weight_slope);
    v.number(p.stiffness_scatter, r.stiffness_scatter);
    v.number(p.tension_scatter, r.tension_scatter);
    v.number(p.weight_scatter, r.weight_scatter);
    v.number(p.damping_scatter, r.damping_scatter);
    v.choice(p.retrigger, r.retrigger, choice_table<RetriggerMode>());
    v.number(p.scan_rate, r.scan_rate);
    v.number(p.drive_rate, r.drive_rate);
    v.number(p.drive_depth, r.drive_depth);
    v.number(p.drive_pos, r.drive_pos);
    v.number(p.drive_width, r.drive_width);
    v.choice(p.drive_shape, r.drive_shape, choice_table<LfoShape>());
    v.number(p.env1.attack, r.env1_attack);
    v.number(p.env1.decay, r.env1_decay);
    v.number(p.env1.sustain, r.env1_sustain);
    v.number(p.env1.release, r.env1_release);
    v.choice(p.filter_mode, r.filter_mode, choice_table<FilterMode>());
    v.number(p.filter_cutoff, r.filter_cutoff);
    v.number(p.filter_resonance, r.filter_resonance);
    v.number(p.filter_key_track, r.filter_key_track);
    v.number(p.env2.attack, r.env2_attack);
    v.number(p.env2.decay, r.env2_decay);
    v.number(p.env2.sustain, r.env2_sustain);
    v.number(p.env2.release, r.env2_release);
    v.number(p.lfo1.rate, r.lfo1_rate);
    v.choice(p.lfo1.shape, r.lfo1_shape, choice_table<LfoShape>());
    v.number(p.lfo2.rate, r.lfo2_rate);
    v.choice(p.lfo2.shape, r.lfo2_shape, choice_table<LfoShape>());
    v.number(p.detune, r.detune);
    v.number(p.octave_mix, r.octave_mix);
    v.gain(p.gain, r.gain_db);
    v.number(p.level_comp, r.level_comp);
    v.choice(p.drive_sync, r.drive_sync, choice_table<SyncDivision>());
    v.choice(p.lfo_start, r.lfo_start, choice_table<LfoStartPhase>());
    v.number(p.stereo_width, r.stereo_width);
    v.choice(p.boundary, r.boundary, choice_table<Boundary>());
    v.number(p.sidechain_input, r.sidechain_input);
    v.number(p.hardening, r.hardening);
    v.choice(p.scan_path, r.scan_path, choice_table<ScanPath>());
    v.choice(p.scan_stride, r.scan_stride, choice_table<ScanStride>());
    v.number(p.damping_highs, r.damping_highs);
    v.number(p.bow_pressure, r.bow_pressure);
    v.number(p.bow_speed, r.bow_speed);
    v.choice(p.lfo1.sync, r.lfo1_sync, choice_table<SyncDivision>());
    v.choice(p.lfo2.sync, r.lfo2_sync, choice_table<SyncDivision>());
    v.number(p.lfo1.delay, r.lfo1_delay);
    v.number(p.lfo2.delay, r.lfo2_delay);
}

} // namespace vorlane
