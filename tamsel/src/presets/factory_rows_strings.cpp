/*
 * Supplies six string patches from two separate starting points. pressure_bow is complete in
 * itself and is stored without derive or keep_on_key, while the other five come from bowed_base
 * and end with keep_on_key. Changes to one of the two records therefore never reach the patches of
 * the other.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord pressure_bow = [] {
    PresetRecord r = factory_row_base();
    // The player works the bow directly: aftertouch presses it and the mod wheel speeds it up,
    // starting from the 0.6 set below for both.
    set_routes(r, {preset_route(ModSource::Aftertouch, ModTarget::BowPressure, 0.4f),
                   preset_route(ModSource::ModWheel, ModTarget::BowSpeed, 0.3f),
                   preset_route(ModSource::Lfo1, ModTarget::Pitch, 0.004f)});
    r.strike_pos = 0.3f;
    r.strike_width = 0.3f;
    r.strike_amount = 0.375f;
    r.stiffness = 0.55f;
    r.damping = 0.05f;
    r.scan_rate = 300.0f;
    r.drive_rate = 4.1f;
    r.drive_depth = 0.0f;
    r.drive_pos = 0.3f;
    r.drive_width = 0.3f;
    r.drive_shape = choice_byte(LfoShape::Saw);
    r.env1_attack = 0.25f;
    r.env1_decay = 0.5f;
    r.env1_sustain = 0.9f;
    r.env1_release = 0.8f;
    r.filter_cutoff = 4500.0f;
    r.filter_key_track = 0.6f;
    r.detune = 0.5f;
    r.gain_db = -4.2f;
    r.bow_pressure = 0.6f;
    r.bow_speed = 0.6f;
    r.fx.chorus_mix = 0.2f;
    r.fx.reverb_mix = 0.3f;
    return r;
}();

constexpr PresetRecord bowed_base = [] {
    PresetRecord r = factory_row_base();
    // Four of the five derived rows keep this light vibrato; talking_string passes a list without
    // it.
    set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::Pitch, 0.003f)});
    r.strike_amount = 0.2f;
    r.bow_speed = 0.5f;
    r.env1_attack = 0.15f;
    r.env1_decay = 0.5f;
    r.env1_sustain = 0.85f;
    r.env1_release = 0.7f;
    r.filter_cutoff = 5000.0f;
    r.filter_key_track = 0.4f;
    r.lfo1_rate = 5.0f;
    r.detune = 0.3f;
    r.gain_db = -10.0f;
    r.fx.reverb_mix = 0.2f;
    r.strike_width = 0.45f;
    return r;
}();

} // namespace

void put_strings_rows(FactoryBank& bank) {
    bank[row("pressure_bow")] = pressure_bow;
    bank[row("bowed_cello")] = derive(bowed_base, [](PresetRecord& r) {
        r.weight = 0.7f;
        r.tension = 0.3f;
        r.filter_cutoff = 3500.0f;
        r.octave_mix = 0.2f;
        r.gain_db = -3.4f;
        keep_on_key(r, 0.5f);
    });
    bank[row("sleeping_string")] = derive(bowed_base, [](PresetRecord& r) {
        r.env1_attack = 0.05f;
        r.env1_release = 1.0f;
        r.fx.reverb_mix = 0.35f;
        r.filter_cutoff = 5000.0f;
        r.env1_decay = 2.0f;
        // The strike is louder than in the base and the level then sinks to half over the decay of
        // 2.0, so the note begins clearly and settles under the bow.
        r.env1_sustain = 0.5f;
        r.strike_width = 0.2f;
        r.strike_amount = 0.554f;
        r.gain_db = 0.0f;
        keep_on_key(r, 0.5f);
    });
    bank[row("bowed_glass")] = derive(bowed_base, [](PresetRecord& r) {
        r.stiffness = 0.1f;
        r.damping = 0.03f;
        r.filter_cutoff = 9000.0f;
        r.bow_speed = 0.7f;
        r.strike_width = 0.3f;
        r.gain_db = -2.1f;
        keep_on_key(r, 0.5f);
    });
    bank[row("hollow_body")] = derive(bowed_base, [](PresetRecord& r) {
        r.damping = 0.2f;
        r.damping_highs = 0.4f;
        r.filter_mode = choice_byte(FilterMode::Bandpass);
        // No route moves this cutoff, so the band stays in one place like the fixed resonance of a
        // wooden body.
        r.filter_cutoff = 900.0f;
        r.strike_width = 0.7f;
        r.filter_resonance = 0.3f;
        r.strike_amount = 0.458f;
        r.gain_db = -4.8f;
        keep_on_key(r, 0.5f);
    });
    bank[row("talking_string")] = derive(bowed_base, [](PresetRecord& r) {
        // Lfo2 sweeps the narrow band around 1200, and the moving peak is what seems to speak. It
        // needs both the band-pass and the resonance of 0.6 to stand out.
        set_routes(r, {preset_route(ModSource::Lfo2, ModTarget::FilterCutoff, 0.2f)});
        r.filter_resonance = 0.6f;
        r.lfo2_rate = 1.5f;
        r.filter_mode = choice_byte(FilterMode::Bandpass);
        r.filter_cutoff = 1200.0f;
        // Negative zero equals zero in arithmetic and comparison, so this is a plain gain of 0 dB;
        // only a comparison of the raw bytes would tell it from 0.0f.
        r.gain_db = -0.0f;
        keep_on_key(r, 0.5f);
    });
}

} // namespace tamsel
