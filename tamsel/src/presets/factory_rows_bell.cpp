/*
 * Fills the bell rows of the factory bank, each a copy of one stiff, lightly damped base with its
 * own edits on top. A row states only what differs, so a change to the base reaches every row that
 * does not set that field. Each row ends with keep_on_key at 0.5 Hz, which replaces the strike
 * shape and derives the scan rate, so chain values must be set before that call.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord bell_base = [] {
    PresetRecord r = factory_row_base();
    r.strike_pos = 0.2f;
    r.strike_width = 0.1f;
    r.strike_amount = 1.0f;
    r.stiffness = 0.8f;
    r.damping = 0.04f;
    r.hardening = 0.3f;
    r.env1_attack = 0.001f;
    r.env1_decay = 2.5f;
    // With no sustain, a held key still dies away over the decay, so env1_decay sets the ring
    // length and env1_release matters when the key is let go early.
    r.env1_sustain = 0.0f;
    r.env1_release = 2.0f;
    r.filter_cutoff = 9000.0f;
    r.detune = 0.1f;
    r.gain_db = -12.0f;
    r.fx.reverb_mix = 0.2f;
    return r;
}();

} // namespace

void put_bell_rows(FactoryBank& bank) {
    bank[row("music_box")] = derive(bell_base, [](PresetRecord& r) {
        r.strike_pos = 0.1f;
        r.stiffness = 0.9f;
        r.env1_decay = 0.9f;
        r.env1_release = 0.6f;
        r.strike_width = 0.08f;
        r.filter_cutoff = 11000.0f;
        r.fx.reverb_mix = 0.1f;
        r.gain_db = -0.6f;
        // Here the stability floor decides the mass. With tension 0.2 and weight 0.5 from the
        // table, link is 0.365 and anchor 0.125, and hardening 0.3 multiplies their sum by 1.9.
        // The floor comes to about 1.34, above the weight's 1.0, and the scan rate to about 8.6
        // Hz.
        keep_on_key(r, 0.5f);
    });
    bank[row("glock")] = derive(bell_base, [](PresetRecord& r) {
        r.stiffness = 0.95f;
        r.hardening = 0.5f;
        r.env1_decay = 1.8f;
        r.strike_width = 0.06f;
        r.filter_cutoff = 12000.0f;
        r.env1_release = 1.2f;
        r.fx.reverb_mix = 0.15f;
        r.gain_db = -3.6f;
        keep_on_key(r, 0.5f);
    });
    bank[row("haunted_bell")] = derive(bell_base, [](PresetRecord& r) {
        // Naming no velocity source leaves with_default_routes to add both of its velocity routes
        // while slots are free.
        set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::Pitch, 0.005f)});
        r.lfo1_rate = 0.3f;
        r.filter_cutoff = 4000.0f;
        r.fx.reverb_mix = 0.4f;
        r.detune = 0.1f;
        r.gain_db = -0.2f;
        keep_on_key(r, 0.5f);
    });
    bank[row("crystal_cavern")] = derive(bell_base, [](PresetRecord& r) {
        // This route counts as velocity being present, so the default route from velocity to the
        // filter is not added and velocity acts on the strike alone.
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.25f)});
        r.stiffness_scatter = 0.2f;
        r.env1_decay = 2.5f;
        r.fx.reverb_size = 0.9f;
        r.fx.reverb_mix = 0.45f;
        r.gain_db = -11.7f;
        keep_on_key(r, 0.5f);
    });
    bank[row("wind_chimes")] = derive(bell_base, [](PresetRecord& r) {
        r.strike_pos = 0.35f;
        // This gives a weight of 0.25 * 2^1 = 0.5, below the floor of about 1.21, so the scan rate
        // is reckoned from the floor and small changes to this value do not move it.
        r.weight = 0.25f;
        r.tension_scatter = 0.3f;
        r.env1_decay = 5.0f;
        r.strike_width = 0.05f;
        r.env1_release = 4.0f;
        r.fx.reverb_mix = 0.5f;
        r.filter_cutoff = 10000.0f;
        r.gain_db = -1.7f;
        keep_on_key(r, 0.5f);
    });
    bank[row("tubular_bells")] = derive(bell_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::FilterCutoff, 0.15f)});
        // Here the weight wins over the floor: 0.25 * 2^3.2 is about 2.3 against 1.07. The heavier
        // chain moves more slowly, so keep_on_key raises the scan rate, to about 11.6 Hz, to hold
        // the same 0.5 Hz motion.
        r.weight = 0.8f;
        r.stiffness = 0.7f;
        r.env1_decay = 2.5f;
        r.env1_release = 3.0f;
        r.strike_width = 0.25f;
        r.octave_mix = 0.2f;
        r.filter_cutoff = 6000.0f;
        r.gain_db = -19.3f;
        keep_on_key(r, 0.5f);
    });
    bank[row("broken_glass")] = derive(bell_base, [](PresetRecord& r) {
        // keep_on_key does not read the scatter fields, so the scan rate is the one for an even
        // chain, however strong the scatter.
        r.stiffness_scatter = 0.6f;
        r.damping_scatter = 0.4f;
        r.env1_decay = 1.0f;
        r.strike_amount = 1.6f;
        r.gain_db = -5.0f;
        keep_on_key(r, 0.5f);
    });
    bank[row("ghostly_bell")] = derive(bell_base, [](PresetRecord& r) {
        r.env1_attack = 0.02f;
        r.filter_cutoff = 3000.0f;
        r.fx.chorus_mix = 0.12f;
        r.fx.reverb_mix = 0.35f;
        r.strike_amount = 2.0f;
        r.gain_db = -3.7f;
        keep_on_key(r, 0.5f);
    });
    bank[row("gamelan")] = derive(bell_base, [](PresetRecord& r) {
        // Both velocity routes are spelled out because the first alone would already keep
        // with_default_routes from adding one to the filter.
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.2f),
                       preset_route(ModSource::Velocity, ModTarget::FilterCutoff, 0.15f)});
        r.stiffness_slope = 0.6f;
        r.weight_scatter = 0.2f;
        r.detune = 0.45f;
        r.env1_decay = 3.0f;
        r.strike_pos = 0.4f;
        r.strike_width = 0.22f;
        r.filter_cutoff = 4500.0f;
        r.env1_release = 2.5f;
        r.fx.reverb_mix = 0.3f;
        r.octave_mix = 0.3f;
        r.strike_amount = 0.439f;
        r.gain_db = -11.7f;
        keep_on_key(r, 0.5f);
    });
    bank[row("granite_bell")] = derive(bell_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.2f),
                       preset_route(ModSource::Velocity, ModTarget::FilterCutoff, 0.15f)});
        r.weight = 0.9f;
        r.hardening = 0.6f;
        r.filter_cutoff = 2500.0f;
        r.env1_decay = 2.2f;
        r.strike_width = 0.3f;
        r.env1_release = 3.0f;
        r.octave_mix = 0.2f;
        r.fx.reverb_mix = 0.35f;
        r.strike_amount = 0.25f;
        r.gain_db = -13.3f;
        keep_on_key(r, 0.5f);
    });
    bank[row("marimba_bar")] = derive(bell_base, [](PresetRecord& r) {
        // At this stiffness the floor is about 0.94, just under the default weight's 1.0. A little
        // more stiffness or hardening would let the floor take over the mass.
        r.stiffness = 0.6f;
        r.damping = 0.15f;
        r.env1_decay = 0.7f;
        r.env1_release = 0.4f;
        r.filter_cutoff = 6000.0f;
        r.strike_amount = 1.5f;
        r.gain_db = -2.2f;
        keep_on_key(r, 0.5f);
    });
    bank[row("steel_pan")] = derive(bell_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::FilterCutoff, 0.15f)});
        r.tension = 0.45f;
        r.stiffness = 0.65f;
        r.strike_width = 0.25f;
        r.env1_decay = 1.2f;
        r.env1_release = 0.7f;
        r.gain_db = -11.9f;
        keep_on_key(r, 0.5f);
    });
}

} // namespace tamsel
