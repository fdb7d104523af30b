/*
 * Fills the bass rows of the factory bank from constant records. All but one start from a shared
 * base with a low filter cutoff: derive copies it and the row's function edits the copy, so the
 * base stays unchanged for the next row. Those rows end in keep_on_key, which works out the scan
 * rate from the chain values set before it and clears drive and bow.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord bass_base = [] {
    PresetRecord r = factory_row_base();
    r.strike_pos = 0.15f;
    r.strike_width = 0.3f;
    r.env1_attack = 0.002f;
    r.env1_decay = 0.6f;
    r.env1_sustain = 0.5f;
    r.env1_release = 0.2f;
    r.filter_cutoff = 1200.0f;
    r.filter_resonance = 0.25f;
    r.detune = 0.1f;
    r.octave_mix = 0.2f;
    r.gain_db = -12.0f;
    return r;
}();

// Starts from factory_row_base, so edits to bass_base do not reach it. Its scan rate is a fixed
// number that does not follow later changes to stiffness, tension or damping.
constexpr PresetRecord plucked_bass = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Env2, ModTarget::FilterCutoff, 0.3f)});
    r.strike_pos = 0.056927f;
    r.strike_width = 0.256859f;
    r.strike_amount = 0.0f;
    r.pluck_amount = 2.0f;
    r.strike_shape = choice_byte(StrikeShape::Bipolar);
    r.stiffness = 0.284089f;
    r.tension = 0.0f;
    r.damping = 1.0f;
    r.damping_slope = 0.373281f;
    r.scan_rate = 30.661264f;
    r.drive_rate = 0.5f;
    // The other drive values still matter at zero depth: the mod wheel route from
    // with_default_routes can raise it.
    r.drive_depth = 0.0f;
    r.drive_pos = 0.5f;
    r.drive_width = 0.2f;
    r.env1_attack = 0.001023f;
    r.env1_decay = 0.334937f;
    r.env1_sustain = 0.0f;
    r.env1_release = 0.15f;
    r.filter_cutoff = 2450.6008f;
    r.filter_resonance = 0.4f;
    r.filter_key_track = 0.6f;
    r.env2_attack = 0.001f;
    r.env2_decay = 0.15f;
    r.env2_sustain = 0.0f;
    r.env2_release = 0.1f;
    r.lfo1_rate = 4.0f;
    r.lfo2_rate = 0.5f;
    r.detune = 0.072214f;
    r.octave_mix = 1.0f;
    r.gain_db = -14.7f;
    r.fx.reverb_size = 0.5f;
    r.fx.reverb_width = 0.6f;
    r.fx.reverb_mix = 0.08f;
    return r;
}();

} // namespace

// The dark ones keep a low-pass cutoff at or below 1500 Hz.
void put_bass_rows(FactoryBank& bank) {
    bank[row("plucked_bass")] = plucked_bass;
    bank[row("sub_bass")] = derive(bass_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::FilterCutoff, 0.15f)});
        r.stiffness = 0.3f;
        r.filter_cutoff = 500.0f;
        r.octave_mix = 0.2f;
        r.detune = 0.0f;
        r.gain_db = -14.8f;
        // With tension 0.2, damping 0.1 and weight 0.5, the table defaults, link and anchor are
        // both 0.125 and the mass is 1. That gives an omega of about 0.38 and a scan rate of about
        // 8.3 Hz.
        keep_on_key(r, 0.5f);
    });
    bank[row("rubber_bass")] = derive(bass_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Env2, ModTarget::FilterCutoff, 0.35f)});
        r.tension = 0.35f;
        r.damping = 0.3f;
        r.filter_cutoff = 900.0f;
        r.env2_decay = 0.25f;
        r.gain_db = -6.4f;
        keep_on_key(r, 0.5f);
    });
    bank[row("acid_chain")] = derive(bass_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Env2, ModTarget::FilterCutoff, 0.5f)});
        // keep_on_key zeroes the drive depth below, so this shape comes into play only when a
        // route raises the depth.
        r.drive_shape = choice_byte(LfoShape::Saw);
        r.filter_cutoff = 700.0f;
        r.filter_resonance = 0.8f;
        r.env2_decay = 0.18f;
        r.fx.dist_drive = 3.0f;
        r.fx.dist_mix = 0.3f;
        r.env1_sustain = 0.2f;
        r.env1_decay = 0.3f;
        r.gain_db = -6.2f;
        keep_on_key(r, 0.5f);
    });
    bank[row("wobble_bass")] = derive(bass_base, [](PresetRecord& r) {
        // Having its own velocity route, this row gets neither of the two that with_default_routes
        // would add.
        set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.3f),
                       preset_route(ModSource::Velocity, ModTarget::FilterCutoff, 0.15f)});
        r.filter_cutoff = 600.0f;
        r.filter_resonance = 0.45f;
        r.lfo1_rate = 3.0f;
        r.lfo1_shape = choice_byte(LfoShape::Triangle);
        r.env1_release = 0.5f;
        r.env1_sustain = 0.9f;
        r.gain_db = -19.2f;
        keep_on_key(r, 0.5f);
    });
}

} // namespace tamsel
