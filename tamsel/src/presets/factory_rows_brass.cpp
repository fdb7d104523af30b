/*
 * Fills the brass rows of the factory bank from one base whose second envelope opens the filter.
 * The rows change envelopes, filter and effects but leave the chain's scan rate and stiffness to
 * the base, so its slow motion is common to them all.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

// A narrow bipolar pluck on a slow chain: a bright, steady tone on the key, which the filter
// envelope opens like a lip buzz; a harder key opens it further.
constexpr PresetRecord brass_base = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Env2, ModTarget::FilterCutoff, 0.4f),
                   preset_route(ModSource::Velocity, ModTarget::FilterCutoff, 0.2f),
                   preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f)});
    // Runs before the field edits because it overwrites shape, amounts, tension, stiffness and
    // drive depth.
    hold_bipolar_pluck(r);
    r.strike_width = 0.18f;
    // Set by hand, as keep_on_key would clear the drive depth. With the default weight and no
    // hardening, the fourth mode moves at about 15 * 0.155 / 6.28 = 0.37 Hz.
    r.scan_rate = 15.0f;
    r.drive_rate = 0.5f;
    r.env1_attack = 0.06f;
    r.env1_decay = 0.4f;
    r.env1_sustain = 0.75f;
    r.env1_release = 0.3f;
    r.filter_cutoff = 1500.0f;
    r.filter_resonance = 0.35f;
    r.env2_attack = 0.05f;
    r.env2_decay = 0.3f;
    r.detune = 0.3f;
    r.gain_db = -10.0f;
    return r;
}();

} // namespace

void put_brass_rows(FactoryBank& bank) {
    bank[row("brass_swell")] = derive(brass_base, [](PresetRecord& r) {
        r.env1_attack = 0.4f;
        r.env2_attack = 0.5f;
        r.env2_decay = 0.6f;
        r.env2_sustain = 0.4f;
        r.fx.reverb_mix = 0.2f;
        r.gain_db = -10.1f;
    });
    bank[row("vintage_brass")] = derive(brass_base, [](PresetRecord& r) {
        r.filter_cutoff = 1100.0f;
        r.fx.chorus_mix = 0.15f;
        r.detune = 0.4f;
        r.env1_attack = 0.03f;
        r.env1_release = 0.2f;
        r.gain_db = -11.3f;
    });
    bank[row("pressure_brass")] = derive(brass_base, [](PresetRecord& r) {
        // Three routes replace the base's three exactly; with a shorter list, the base's last
        // route would remain, as set_routes does not clear the slots after it.
        set_routes(r, {preset_route(ModSource::Env2, ModTarget::FilterCutoff, 0.3f),
                       preset_route(ModSource::Aftertouch, ModTarget::FilterCutoff, 0.3f),
                       preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f)});
        r.filter_cutoff = 2200.0f;
        r.strike_width = 0.25f;
        r.env1_attack = 0.1f;
        r.env1_release = 0.45f;
        r.fx.reverb_mix = 0.12f;
        r.gain_db = -12.9f;
    });
}

} // namespace tamsel
