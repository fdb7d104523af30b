/*
 * Sets up three drum patches in which the sound ends by itself. chain_kick is both a finished
 * patch, copied into the bank as it is, and the base for scanned_tom, so tuning the kick also
 * changes the tom wherever the tom sets no value. metal_hat starts from factory_row_base instead
 * and shares nothing with the kick.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord chain_kick = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Env2, ModTarget::Pitch, 1.0f),
                   preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.05204f)});
    r.strike_pos = 0.5f;
    r.strike_width = 0.6f;
    r.strike_amount = 0.3122f;
    r.stiffness = 0.3f;
    r.tension = 0.05f;
    r.damping = 0.2f;
    r.weight = 0.8f;
    r.scan_rate = 150.0f;
    r.drive_depth = 0.0f;
    r.env1_attack = 0.001f;
    r.env1_decay = 0.35f;
    r.env1_sustain = 0.0f;
    r.env1_release = 0.1f;
    r.filter_cutoff = 2500.0f;
    r.env2_attack = 0.001f;
    // The pitch envelope falls in about a sixth of the 0.35 that the level takes, so the drop is
    // heard as the attack of the drum and the body stays on pitch.
    r.env2_decay = 0.06f;
    r.detune = 0.0f;
    r.octave_mix = 0.4f;
    r.gain_db = -12.8f;
    r.hardening = 0.4f;
    return r;
}();

} // namespace

void put_percussion_rows(FactoryBank& bank) {
    bank[row("chain_kick")] = chain_kick;
    bank[row("scanned_tom")] = derive(chain_kick, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Env2, ModTarget::Pitch, 0.4f),
                       preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.1f)});
        r.strike_pos = 0.3f;
        r.tension = 0.15f;
        r.weight = 0.6f;
        r.scan_rate = 300.0f;
        r.env1_decay = 0.5f;
        r.env2_decay = 0.12f;
        r.octave_mix = 0.2f;
        r.strike_shape = choice_byte(StrikeShape::Bipolar);
        r.gain_db = -9.3f;
    });
    bank[row("metal_hat")] = derive(factory_row_base(), [](PresetRecord& r) {
        r.strike_shape = choice_byte(StrikeShape::Noise);
        r.strike_amount = 2.0f;
        r.stiffness = 0.3f;
        r.stiffness_scatter = 0.7f;
        r.hardening = 0.3f;
        r.drive_depth = 0.0f;
        r.env1_attack = 0.001f;
        r.env1_decay = 0.2f;
        r.env1_sustain = 0.0f;
        r.env1_release = 0.08f;
        // The routes are left as factory_row_base gives them, and the high-pass takes the low body
        // out of the noise strike.
        r.filter_mode = choice_byte(FilterMode::Highpass);
        r.filter_cutoff = 500.0f;
        r.detune = 0.0f;
        r.tension = 0.05f;
        r.pluck_amount = 2.0f;
        r.gain_db = 0.0f;
    });
}

} // namespace tamsel
