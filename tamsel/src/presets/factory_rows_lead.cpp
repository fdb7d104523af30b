/*
 * Derives four lead patches from a base that has light vibrato, a firm sustain and a little delay.
 * None of the rows replaces the route list, so the Lfo1 pitch route and its rate of 5.0 in
 * lead_base govern the vibrato of them all. Every lambda finishes with keep_on_key, which
 * therefore sees the tuned fields.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord lead_base = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::Pitch, 0.003f)});
    r.strike_amount = 0.6f;
    r.env1_attack = 0.005f;
    r.env1_decay = 0.3f;
    r.env1_sustain = 0.8f;
    r.env1_release = 0.3f;
    r.filter_cutoff = 5000.0f;
    r.filter_resonance = 0.2f;
    r.lfo1_rate = 5.0f;
    r.detune = 0.3f;
    r.gain_db = -12.0f;
    r.fx.delay_mix = 0.15f;
    r.strike_width = 0.3f;
    r.tension = 0.1f;
    r.drive_width = 0.4f;
    r.bow_speed = 0.7f;
    r.stiffness = 0.1f;
    return r;
}();

} // namespace

void put_lead_rows(FactoryBank& bank) {
    bank[row("glass_lead")] = derive(lead_base, [](PresetRecord& r) {
        r.stiffness = 0.05f;
        r.hardening = 0.3f;
        r.filter_cutoff = 9000.0f;
        r.stiffness_scatter = 0.3f;
        r.gain_db = -11.6f;
        keep_on_key(r, 0.5f);
    });
    bank[row("sine_lead")] = derive(lead_base, [](PresetRecord& r) {
        r.stiffness = 0.6f;
        r.damping = 0.2f;
        r.filter_cutoff = 2500.0f;
        r.detune = 0.0f;
        // The wide strike, the low cutoff and the missing detune work together: each takes away
        // overtones or beating, which leaves a tone close to a sine.
        r.strike_width = 0.7f;
        r.bow_speed = 0.5f;
        r.gain_db = -17.6f;
        keep_on_key(r, 0.5f);
    });
    bank[row("singing_wire")] = derive(lead_base, [](PresetRecord& r) {
        r.tension = 0.3f;
        r.drive_rate = 5.5f;
        r.filter_resonance = 0.6f;
        r.bow_speed = 0.8f;
        r.stiffness = 0.2f;
        r.filter_cutoff = 5000.0f;
        r.strike_width = 0.1f;
        r.env1_attack = 0.02f;
        r.gain_db = -4.9f;
        keep_on_key(r, 0.5f);
    });
    bank[row("velvet_glass_lead")] = derive(lead_base, [](PresetRecord& r) {
        r.stiffness = 0.15f;
        r.damping = 0.25f;
        // An attack thirty times that of the base lets the tone swell in and hides the edge of the
        // strike.
        r.env1_attack = 0.15f;
        r.filter_cutoff = 1800.0f;
        r.fx.chorus_mix = 0.3f;
        r.bow_speed = 0.5f;
        r.strike_width = 0.5f;
        r.gain_db = -13.2f;
        keep_on_key(r, 0.5f);
    });
}

} // namespace tamsel
