#include "src/params/synth_params.hpp"

namespace vorlane {

using tamsel::append_prefixed_entries;

ParamList synth_param_list(SynthParams& p) {
    ParamList list = {
        {p.preset, "preset", ""},
        {p.strike_pos, "strike_pos", ""},
        {p.strike_width, "strike_width", ""},
        {p.strike_amount, "strike_amount", ""},
        {p.pluck_amount, "pluck_amount", ""},
        {p.strike_shape, "strike_shape", ""},
        {p.bow_pressure, "bow_pressure", ""},
        {p.bow_speed, "bow_speed", ""},
        {p.stiffness, "stiffness", ""},
        {p.stiffness_slope, "stiffness_slope", ""},
        {p.tension, "tension", ""},
        {p.tension_slope, "tension_slope", ""},
        {p.damping, "damping", ""},
        {p.damping_slope, "damping_slope", ""},
        {p.damping_highs, "damping_highs", ""},
        {p.weight, "weight", ""},
        {p.weight_slope, "weight_slope", ""},
        {p.stiffness_scatter, "stiffness_scatter", ""},
        {p.tension_scatter, "tension_scatter", ""},
        {p.weight_scatter, "weight_scatter", ""},
        {p.damping_scatter, "damping_scatter", ""},
        {p.retrigger, "retrigger", ""},
        {p.boundary, "boundary", ""},
        {p.hardening, "hardening", ""},
        {p.octave_mix, "octave_mix", ""},
        {p.scan_rate, "scan_rate", ""},
        {p.drive_rate, "drive_rate", ""},
        {p.drive_depth, "drive_depth", ""},
        {p.drive_pos, "drive_pos", ""},
        {p.drive_width, "drive_width", ""},
        {p.drive_shape, "drive_shape", ""},
        {p.sidechain_input, "sidechain_input", ""},
        {p.scan_path, "scan_path", ""},
        {p.scan_stride, "scan_stride", ""},
        {p.drive_sync, "drive_sync", ""},
        {p.lfo_start, "lfo_start", ""},
        {p.filter_mode, "filter_mode", ""},
        {p.filter_cutoff, "filter_cutoff", ""},
        {p.filter_resonance, "filter_resonance", ""},
        {p.filter_key_track, "filter_key_track", ""},
    };
    append_prefixed_entries(list, tamsel::envelope_param_entries(p.env1), "env1_", "Env 1");
    append_prefixed_entries(list, tamsel::envelope_param_entries(p.env2), "env2_", "Env 2");
    append_prefixed_entries(list, tamsel::lfo_param_entries(p.lfo1), "lfo1_", "LFO 1");
    append_prefixed_entries(list, tamsel::lfo_param_entries(p.lfo2), "lfo2_", "LFO 2");
    append_prefixed_entries(list, tamsel::collect_route_param_entries(p.mod_matrix), "mod_",
                            "Mod matrix");
    list.push_back({p.bend_range, "bend_range", ""});
    append_prefixed_entries(list, tamsel::velocity_param_entries(p.vel), "vel_", "Velocity");
    append_prefixed_entries(list, tamsel::fx_param_entries(p.fx), "fx_", "Effects");
    list.push_back({p.detune, "detune", ""});
    list.push_back({p.gain, "gain", ""});
    list.push_back({p.stereo_width, "stereo_width", ""});
    list.push_back({p.level_comp, "level_comp", ""});
    return list;
}

} // namespace vorlane
