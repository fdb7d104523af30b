/*
 * Shapes five keyboard patches from a base with a quick attack, a moderate decay and a filter that
 * follows the key by half. Each lambda first sets its own fields and then calls keep_on_key as its
 * last step, so that helper works on the values the patch will really have. A field added to a row
 * belongs above that call.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord keys_base = [] {
    PresetRecord r = factory_row_base();
    r.strike_pos = 0.18f;
    r.strike_width = 0.12f;
    r.strike_amount = 1.0f;
    r.env1_attack = 0.003f;
    r.env1_decay = 1.2f;
    r.env1_sustain = 0.3f;
    r.env1_release = 0.5f;
    r.filter_cutoff = 4000.0f;
    r.filter_key_track = 0.5f;
    r.detune = 0.2f;
    r.gain_db = -12.0f;
    return r;
}();

} // namespace

void put_keys_rows(FactoryBank& bank) {
    // Evolving and nothing else: tremolo, a mid cutoff, some sustain, a dry mix.
    bank[row("wurly_keys")] = derive(keys_base, [](PresetRecord& r) {
        // The tremolo needs its three parts together: this route to the amplitude, the rate of 5.0
        // and the sine shape.
        set_routes(r, {preset_route(ModSource::Lfo2, ModTarget::Amp, 0.15f)});
        r.stiffness = 0.55f;
        r.filter_cutoff = 3500.0f;
        r.lfo2_rate = 5.0f;
        r.lfo2_shape = choice_byte(LfoShape::Sine);
        r.strike_width = 0.3f;
        r.gain_db = -13.4f;
        keep_on_key(r, 0.5f);
    });
    bank[row("hammond")] = derive(keys_base, [](PresetRecord& r) {
        r.drive_rate = 12.0f;
        r.env1_sustain = 1.0f;
        // Full sustain holds the organ tone steady under the key, and the short release stops it
        // almost at once when the key goes up.
        r.env1_release = 0.06f;
        r.octave_mix = 0.2f;
        r.fx.chorus_mix = 0.08f;
        r.drive_shape = choice_byte(LfoShape::Square);
        r.drive_width = 0.2f;
        r.stiffness = 0.3f;
        r.tension = 0.02f;
        r.strike_amount = 1.18f;
        r.gain_db = -9.1f;
        keep_on_key(r, 0.5f);
    });
    bank[row("harpsichord")] = derive(keys_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::FilterCutoff, 0.15f)});
        r.strike_amount = 1.0f;
        r.pluck_amount = 2.0f;
        // With sustain at zero a held key does not hold the tone: it fades over the decay of 1.5,
        // as a plucked string would.
        r.env1_sustain = 0.0f;
        r.env1_decay = 1.5f;
        r.filter_cutoff = 10000.0f;
        r.tension = 0.1f;
        r.strike_pos = 0.05f;
        r.strike_width = 0.25f;
        r.gain_db = -22.4f;
        keep_on_key(r, 0.5f);
    });
    bank[row("grand_hammer")] = derive(keys_base, [](PresetRecord& r) {
        r.hardening = 0.4f;
        r.env1_decay = 2.5f;
        r.env1_sustain = 0.1f;
        r.env1_release = 0.8f;
        r.fx.reverb_mix = 0.15f;
        r.gain_db = -0.9f;
        keep_on_key(r, 0.5f);
    });
    bank[row("prepared_piano")] = derive(keys_base, [](PresetRecord& r) {
        // Scatter on stiffness and weight is what sets this row apart; the other keys rows leave
        // both at the value of the base.
        r.stiffness_scatter = 0.4f;
        r.weight_scatter = 0.3f;
        r.damping = 0.2f;
        r.env1_sustain = 0.0f;
        r.env1_decay = 1.5f;
        r.strike_amount = 1.5f;
        r.gain_db = -5.0f;
        keep_on_key(r, 0.5f);
    });
}

} // namespace tamsel
