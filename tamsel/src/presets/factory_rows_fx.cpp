/*
 * Makes eleven effect patches out of one restless base record with a stepped drive, a random pitch
 * route and some delay. put_fx_rows runs a lambda over the base for each patch and stores the
 * result under the patch name. Rows that leave the routes alone keep the random pitch of the base;
 * the others pass a list of their own. Two of them share theirs through set_five_free_routes,
 * which works on the record derive hands to the lambda and so must be called inside it.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord fx_base = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Random, ModTarget::Pitch, 0.1f)});
    r.strike_amount = 0.8f;
    r.drive_depth = 0.3f;
    // Sample and hold jumps from one level to the next instead of gliding. Rows that want a smooth
    // or regular push must name another shape, as solar_storm, dialup_modem, granular_tape and
    // rain_stick do.
    r.drive_shape = choice_byte(LfoShape::SampleAndHold);
    r.env1_attack = 0.01f;
    r.env1_decay = 0.8f;
    r.env1_sustain = 0.5f;
    r.env1_release = 1.0f;
    r.filter_cutoff = 4000.0f;
    r.detune = 0.5f;
    r.gain_db = -12.0f;
    r.fx.delay_mix = 0.25f;
    return r;
}();

// Five active routes, none from velocity, the mod wheel or aftertouch, so only three of the
// four default controller routes find a slot.
constexpr void set_five_free_routes(PresetRecord& r, ModTarget fourth) {
    // The caller picks only the target of the Random route, which moves it by 0.5; the other three
    // routes are the same for glitch_field and rain_stick.
    set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::ScanRate, 0.3f),
                   preset_route(ModSource::Lfo2, ModTarget::DrivePos, 0.4f),
                   preset_route(ModSource::Random, fourth, 0.5f),
                   preset_route(ModSource::Env2, ModTarget::Pitch, 0.2f)});
}

} // namespace

void put_fx_rows(FactoryBank& bank) {
    bank[row("insect_swarm")] = derive(fx_base, [](PresetRecord& r) {
        r.drive_rate = 12.0f;
        r.filter_mode = choice_byte(FilterMode::Bandpass);
        r.filter_cutoff = 3000.0f;
        r.strike_amount = 2.0f;
        r.tension = 0.02f;
        r.drive_depth = 0.8f;
        r.drive_width = 0.3f;
        // A resonant band-pass keeps a small part of the spectrum, and the gain makes up for the
        // loss: -5.3 is 6.7 dB over the base, a little more than twice the amplitude.
        r.filter_resonance = 0.7f;
        r.gain_db = -5.3f;
    });
    bank[row("broken_radio")] = derive(fx_base, [](PresetRecord& r) {
        r.filter_mode = choice_byte(FilterMode::Bandpass);
        r.filter_cutoff = 1500.0f;
        r.fx.dist_drive = 6.0f;
        r.fx.dist_mix = 0.5f;
        r.strike_amount = 2.0f;
        r.tension = 0.02f;
        r.drive_depth = 0.8f;
        r.drive_width = 0.4f;
        r.gain_db = -2.9f;
    });
    bank[row("liquid_metal")] = derive(fx_base, [](PresetRecord& r) {
        // This list leaves out the random pitch route, so the movement comes from Lfo1 bending the
        // stiffness at a rate of 3.0.
        set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::Stiffness, 0.4f)});
        r.lfo1_rate = 3.0f;
        r.stiffness = 0.7f;
        r.strike_amount = 1.2f;
        r.tension = 0.1f;
        r.filter_cutoff = 8000.0f;
        r.hardening = 0.25f;
        r.gain_db = -3.0f;
    });
    bank[row("modular_bleeps")] = derive(fx_base, [](PresetRecord& r) {
        r.env1_decay = 0.2f;
        // With no sustain the note dies away with the decay of 0.2 even while the key is held,
        // which makes it a bleep and not a tone.
        r.env1_sustain = 0.0f;
        r.env1_release = 0.2f;
        r.drive_depth = 0.0f;
        r.strike_amount = 2.0f;
        r.tension = 0.05f;
        r.gain_db = -5.1f;
    });
    bank[row("ghost_wire")] = derive(fx_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Random, ModTarget::Pitch, 0.1f),
                       preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.6f)});
        r.drive_rate = 0.3f;
        r.tension = 0.05f;
        r.env1_attack = 0.5f;
        r.fx.reverb_mix = 0.25f;
        r.drive_depth = 0.8f;
        r.drive_width = 0.5f;
        r.gain_db = -1.9f;
    });
    bank[row("solar_storm")] = derive(fx_base, [](PresetRecord& r) {
        r.strike_shape = choice_byte(StrikeShape::Noise);
        r.drive_depth = 0.6f;
        r.drive_rate = 0.3f;
        r.drive_shape = choice_byte(LfoShape::Sine);
        r.fx.dist_mix = 0.3f;
        r.strike_amount = 2.0f;
        r.tension = 0.05f;
        r.drive_width = 0.4f;
        r.gain_db = -4.8f;
    });
    bank[row("dialup_modem")] = derive(fx_base, [](PresetRecord& r) {
        r.drive_shape = choice_byte(LfoShape::Square);
        r.drive_rate = 15.0f;
        r.filter_mode = choice_byte(FilterMode::Highpass);
        // The cutoff has to come down with the change to high-pass: the 4000 of the base would
        // leave little but the top of the sound.
        r.filter_cutoff = 1000.0f;
        r.tension = 0.02f;
        set_routes(r, {preset_route(ModSource::Random, ModTarget::Pitch, 0.1f),
                       preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.6f)});
        r.drive_depth = 0.5f;
        r.drive_width = 0.3f;
        r.gain_db = -9.7f;
    });
    bank[row("glitch_field")] = derive(fx_base, [](PresetRecord& r) {
        set_five_free_routes(r, ModTarget::StrikePos);
        // Lfo1 moves the scan rate through the shared routes, so 800 is where the sweep starts
        // from and not a fixed speed.
        r.scan_rate = 800.0f;
        r.fx.delay_mix = 0.35f;
        r.gain_db = -6.6f;
    });
    bank[row("plucked_over")] = derive(fx_base, [](PresetRecord& r) {
        r.pluck_amount = 2.0f;
        r.strike_amount = 0.6f;
        r.env1_sustain = 0.2f;
        r.tension = 0.05f;
        r.drive_depth = 0.0f;
        r.gain_db = -0.1f;
    });
    bank[row("granular_tape")] = derive(fx_base, [](PresetRecord& r) {
        r.damping_scatter = 0.4f;
        r.fx.delay_time = 0.12f;
        // Each repeat comes back at 0.6 of the one before, so the fourth pass through the loop is
        // at about 0.13 of the first sound. The delay is heard through the mix of 0.25 taken from
        // the base.
        r.fx.delay_feedback = 0.6f;
        r.tension = 0.05f;
        r.drive_rate = 0.3f;
        r.drive_shape = choice_byte(LfoShape::Sine);
        r.gain_db = -1.1f;
    });
    bank[row("rain_stick")] = derive(fx_base, [](PresetRecord& r) {
        set_five_free_routes(r, ModTarget::StrikeAmount);
        // The shared routes send Random to the strike amount here, so the noise hits differ in
        // strength from one another.
        r.strike_shape = choice_byte(StrikeShape::Noise);
        r.env1_decay = 1.5f;
        r.env1_sustain = 0.0f;
        r.drive_rate = 0.3f;
        r.drive_shape = choice_byte(LfoShape::Sine);
        r.gain_db = -0.3f;
    });
}

} // namespace tamsel
