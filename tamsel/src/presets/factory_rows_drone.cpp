#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord drone_base = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.1f)});
    r.strike_amount = 0.2f;
    r.drive_rate = 0.7f;
    r.env1_attack = 1.5f;
    r.env1_decay = 1.0f;
    r.env1_sustain = 1.0f;
    r.env1_release = 3.0f;
    r.filter_cutoff = 2500.0f;
    r.lfo1_rate = 0.1f;
    r.detune = 0.45f;
    r.gain_db = -10.0f;
    r.fx.reverb_mix = 0.3f;
    r.strike_width = 0.5f;
    r.tension = 0.0f;
    r.drive_width = 0.7f;
    return r;
}();

} // namespace

void put_drone_rows(FactoryBank& bank) {
    bank[row("ribbon_drone")] = derive(drone_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.25f)});
        r.tension = 0.05f;
        r.drive_width = 0.3f;
        r.stiffness = 0.15f;
        r.filter_cutoff = 5000.0f;
        r.bow_speed = 0.6f;
        r.octave_mix = 0.8f;
        r.gain_db = -18.1f;
        keep_on_key(r, 0.5f);
    });
    bank[row("whale_song")] = derive(drone_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::Pitch, 0.006f)});
        r.lfo1_rate = 0.12f;
        r.filter_cutoff = 1200.0f;
        r.octave_mix = 1.0f;
        r.env1_attack = 2.0f;
        r.detune = 0.4f;
        r.gain_db = -9.4f;
        keep_on_key(r, 0.5f);
    });
    bank[row("solar_wind")] = derive(drone_base, [](PresetRecord& r) {
        r.filter_cutoff = 5000.0f;
        r.drive_width = 0.25f;
        r.fx.chorus_mix = 0.3f;
        r.env1_attack = 4.0f;
        r.strike_amount = 0.26f;
        r.gain_db = 0.0f;
        keep_on_key(r, 0.5f);
    });
    bank[row("underwater")] = derive(drone_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.25f)});
        r.damping = 0.4f;
        r.filter_cutoff = 600.0f;
        r.fx.chorus_mix = 0.3f;
        r.octave_mix = 0.8f;
        r.detune = 0.2f;
        r.gain_db = -20.3f;
        keep_on_key(r, 0.5f);
    });
    bank[row("dust_cloud")] = derive(drone_base, [](PresetRecord& r) {
        r.damping_scatter = 0.5f;
        r.drive_shape = choice_byte(LfoShape::SampleAndHold);
        r.filter_cutoff = 2500.0f;
        r.octave_mix = 0.8f;
        r.env1_attack = 3.5f;
        r.env1_release = 5.0f;
        r.fx.reverb_mix = 0.5f;
        r.strike_width = 0.2f;
        r.filter_resonance = 0.4f;
        r.strike_amount = 1.51f;
        r.gain_db = 0.0f;
        keep_on_key(r, 0.5f);
    });
    bank[row("cathedral_hum")] = derive(drone_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.1f)});
        r.octave_mix = 0.7f;
        r.filter_cutoff = 1500.0f;
        r.fx.reverb_size = 0.9f;
        r.drive_width = 0.25f;
        r.stiffness = 0.6f;
        r.env1_attack = 0.6f;
        r.strike_amount = 0.05f;
        r.gain_db = -20.5f;
        keep_on_key(r, 0.5f);
    });
    bank[row("ash_bloom")] = derive(drone_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.25f)});
        r.hardening = 0.3f;
        r.env1_attack = 0.02f;
        r.filter_cutoff = 900.0f;
        r.octave_mix = 1.0f;
        r.drive_width = 0.3f;
        r.env1_release = 0.8f;
        r.gain_db = -26.9f;
        keep_on_key(r, 0.5f);
    });
    bank[row("smoke_pillar")] = derive(drone_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.1f)});
        r.weight = 0.8f;
        r.drive_pos = 0.4f;
        r.filter_cutoff = 1100.0f;
        r.drive_width = 0.2f;
        r.env1_attack = 1.0f;
        r.env1_release = 2.0f;
        r.octave_mix = 0.5f;
        r.strike_amount = 0.05f;
        r.gain_db = -21.6f;
        keep_on_key(r, 0.5f);
    });
    bank[row("ocean_engine")] = derive(drone_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Lfo2, ModTarget::FilterCutoff, 0.2f),
                       preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.25f)});
        r.lfo2_rate = 0.15f;
        r.octave_mix = 0.6f;
        r.drive_width = 0.4f;
        r.env1_attack = 0.4f;
        r.gain_db = -29.6f;
        keep_on_key(r, 0.5f);
    });
    bank[row("plasma_drone")] = derive(drone_base, [](PresetRecord& r) {
        r.drive_shape = choice_byte(LfoShape::Square);
        r.drive_rate = 3.0f;
        r.filter_resonance = 0.5f;
        r.fx.dist_mix = 0.2f;
        r.strike_width = 0.12f;
        r.filter_cutoff = 7000.0f;
        r.env1_attack = 0.3f;
        r.env1_release = 1.5f;
        r.strike_amount = 0.295f;
        r.gain_db = 0.0f;
        keep_on_key(r, 0.5f);
    });
    bank[row("slow_glass")] = derive(drone_base, [](PresetRecord& r) {
        r.stiffness = 0.4f;
        r.damping = 0.04f;
        r.filter_cutoff = 7000.0f;
        r.drive_width = 0.15f;
        r.env1_attack = 4.0f;
        r.strike_width = 0.2f;
        r.env1_release = 5.0f;
        r.strike_amount = 1.56f;
        r.gain_db = 0.0f;
        keep_on_key(r, 0.5f);
    });
    bank[row("key_drift_drone")] = derive(drone_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::KeyTrack, ModTarget::DriveRate, 0.3f),
                       preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.1f)});
        r.filter_key_track = 0.8f;
        r.drive_width = 0.3f;
        r.filter_cutoff = 2000.0f;
        r.env1_attack = 1.5f;
        r.octave_mix = 0.3f;
        r.env1_release = 8.0f;
        r.filter_resonance = 0.6f;
        r.gain_db = -13.1f;
        keep_on_key(r, 0.5f);
    });
}

} // namespace tamsel
