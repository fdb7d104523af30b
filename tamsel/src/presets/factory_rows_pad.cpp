#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord pad_base = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.1f)});
    r.strike_amount = 0.3f;
    r.drive_rate = 1.0f;
    r.env1_attack = 0.8f;
    r.env1_decay = 1.0f;
    r.env1_sustain = 0.8f;
    r.env1_release = 2.0f;
    r.filter_cutoff = 3500.0f;
    r.lfo1_rate = 0.2f;
    r.detune = 0.5f;
    r.gain_db = -8.0f;
    r.fx.chorus_mix = 0.15f;
    r.fx.reverb_mix = 0.35f;
    r.strike_width = 0.5f;
    r.tension = 0.02f;
    r.drive_width = 0.5f;
    r.stiffness = 0.3f;
    return r;
}();

} // namespace

void put_pad_rows(FactoryBank& bank) {
    bank[row("soft_pad")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.25f)});
        r.filter_cutoff = 2500.0f;
        r.damping = 0.2f;
        r.gain_db = -22.2f;
        keep_on_key(r, 0.5f);
    });
    bank[row("cathedral")] = derive(pad_base, [](PresetRecord& r) {
        r.octave_mix = 0.6f;
        r.fx.reverb_size = 0.95f;
        r.fx.reverb_mix = 0.5f;
        r.env1_attack = 2.2f;
        r.filter_cutoff = 2000.0f;
        r.gain_db = -5.1f;
        keep_on_key(r, 0.5f);
    });
    bank[row("tape_loop")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::Pitch, 0.003f)});
        r.lfo1_rate = 0.7f;
        r.filter_cutoff = 1800.0f;
        r.fx.delay_mix = 0.25f;
        r.drive_width = 0.2f;
        r.stiffness = 0.6f;
        r.detune = 0.3f;
        r.env1_decay = 0.6f;
        r.env1_sustain = 0.5f;
        r.env1_attack = 0.05f;
        r.gain_db = -6.4f;
        keep_on_key(r, 0.5f);
    });
    bank[row("time_stretch")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.25f)});
        r.env1_attack = 2.5f;
        r.env1_release = 6.0f;
        r.octave_mix = 1.0f;
        r.filter_cutoff = 3500.0f;
        r.fx.reverb_mix = 0.5f;
        r.gain_db = -15.9f;
        keep_on_key(r, 0.5f);
    });
    bank[row("am_pad")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Lfo2, ModTarget::Amp, 0.3f)});
        r.lfo2_rate = 5.0f;
        r.lfo2_shape = choice_byte(LfoShape::Sine);
        r.stiffness = 0.6f;
        r.drive_width = 0.25f;
        r.env1_attack = 0.02f;
        r.filter_cutoff = 4500.0f;
        r.env1_decay = 0.5f;
        r.env1_sustain = 0.4f;
        r.gain_db = -7.5f;
        keep_on_key(r, 0.5f);
    });
    bank[row("glass_cathedral")] = derive(pad_base, [](PresetRecord& r) {
        r.stiffness = 0.85f;
        r.filter_cutoff = 7000.0f;
        r.fx.reverb_size = 0.9f;
        r.drive_width = 0.12f;
        r.env1_attack = 0.3f;
        r.gain_db = -13.1f;
        keep_on_key(r, 0.5f);
    });
    bank[row("whispering_hollow")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.25f)});
        r.filter_mode = choice_byte(FilterMode::Bandpass);
        r.filter_cutoff = 2800.0f;
        r.filter_resonance = 0.6f;
        r.tension = 0.0f;
        r.drive_width = 0.25f;
        r.stiffness = 0.15f;
        r.gain_db = -11.7f;
        keep_on_key(r, 0.5f);
    });
    bank[row("frozen_lake")] = derive(pad_base, [](PresetRecord& r) {
        r.damping = 0.03f;
        r.stiffness = 0.7f;
        r.filter_cutoff = 6000.0f;
        r.fx.chorus_mix = 0.25f;
        r.drive_width = 0.18f;
        r.env1_attack = 1.5f;
        r.strike_width = 0.15f;
        r.fx.reverb_mix = 0.5f;
        r.strike_amount = 0.971f;
        r.env1_release = 4.0f;
        r.gain_db = 0.0f;
        keep_on_key(r, 0.5f);
    });
    bank[row("breathing_cloud")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::Amp, 0.1f),
                       preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.2f)});
        r.lfo1_rate = 0.25f;
        r.filter_cutoff = 700.0f;
        r.octave_mix = 0.8f;
        r.env1_attack = 1.2f;
        r.env1_release = 1.5f;
        r.strike_amount = 0.05f;
        r.gain_db = -15.1f;
        keep_on_key(r, 0.5f);
    });
    bank[row("static_cathedral")] = derive(pad_base, [](PresetRecord& r) {
        r.stiffness_scatter = 0.5f;
        r.fx.reverb_mix = 0.45f;
        r.octave_mix = 0.5f;
        r.env1_attack = 1.5f;
        r.drive_width = 0.3f;
        r.gain_db = -7.2f;
        keep_on_key(r, 0.5f);
    });
    bank[row("soft_machine")] = derive(pad_base, [](PresetRecord& r) {
        r.drive_shape = choice_byte(LfoShape::Square);
        r.drive_rate = 4.0f;
        r.filter_cutoff = 2800.0f;
        r.drive_width = 0.12f;
        r.octave_mix = 0.5f;
        r.env1_attack = 0.15f;
        r.stiffness = 0.15f;
        r.gain_db = -14.4f;
        keep_on_key(r, 0.5f);
    });
    bank[row("shapeshifter")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::Stiffness, 0.3f),
                       preset_route(ModSource::Lfo2, ModTarget::Tension, 0.2f),
                       preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.25f)});
        r.lfo2_rate = 0.3f;
        r.gain_db = -26.3f;
        keep_on_key(r, 0.5f);
    });
    bank[row("reed_pad")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.1f)});
        r.drive_shape = choice_byte(LfoShape::Saw);
        r.filter_cutoff = 1500.0f;
        r.filter_resonance = 0.3f;
        r.drive_width = 0.2f;
        r.stiffness = 0.5f;
        r.env1_attack = 0.15f;
        r.filter_mode = choice_byte(FilterMode::Bandpass);
        r.strike_amount = 0.05f;
        r.env1_release = 1.0f;
        r.gain_db = -1.8f;
        keep_on_key(r, 0.5f);
    });
    bank[row("solar_veil")] = derive(pad_base, [](PresetRecord& r) {
        r.env1_attack = 2.0f;
        r.filter_cutoff = 8000.0f;
        r.fx.reverb_mix = 0.4f;
        r.drive_width = 0.12f;
        r.stiffness = 0.1f;
        r.octave_mix = 0.4f;
        r.gain_db = -4.7f;
        keep_on_key(r, 0.5f);
    });
    bank[row("frosted_lullaby")] = derive(pad_base, [](PresetRecord& r) {
        r.strike_amount = 0.6f;
        r.stiffness = 0.75f;
        r.env1_attack = 1.2f;
        r.filter_cutoff = 1500.0f;
        r.strike_width = 0.6f;
        r.octave_mix = 0.4f;
        r.gain_db = -17.9f;
        keep_on_key(r, 0.5f);
    });
    bank[row("tidal_pad")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.25f),
                       preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.25f)});
        r.lfo1_rate = 0.08f;
        r.filter_cutoff = 2000.0f;
        r.octave_mix = 1.0f;
        r.env1_attack = 0.25f;
        r.drive_width = 0.35f;
        r.gain_db = -25.9f;
        keep_on_key(r, 0.5f);
    });
}

} // namespace tamsel
