/*
 * Creates three plucked patches from a base with an instant attack and no sustain, so a note fades
 * even while its key is down. The rows mainly settle how long it rings and how strike and pluck
 * are balanced. keep_on_key closes each lambda and so acts on that final balance.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord pluck_base = [] {
    PresetRecord r = factory_row_base();
    r.strike_pos = 0.12f;
    r.strike_amount = 0.3f;
    r.pluck_amount = 1.2f;
    r.env1_attack = 0.001f;
    r.env1_decay = 0.5f;
    r.env1_sustain = 0.0f;
    r.env1_release = 0.3f;
    r.filter_cutoff = 5000.0f;
    r.filter_key_track = 0.4f;
    r.detune = 0.15f;
    r.gain_db = -12.0f;
    return r;
}();

} // namespace

void put_pluck_rows(FactoryBank& bank) {
    bank[row("steel_string")] = derive(pluck_base, [](PresetRecord& r) {
        r.stiffness = 0.7f;
        r.tension = 0.1f;
        // Eight times the base decay lets the string ring on, but lifting the key still ends it
        // with the inherited release of 0.3.
        r.env1_decay = 4.0f;
        r.filter_cutoff = 8000.0f;
        r.strike_amount = 1.0f;
        r.pluck_amount = 2.0f;
        r.octave_mix = 0.2f;
        r.fx.reverb_mix = 0.15f;
        r.gain_db = -8.5f;
        keep_on_key(r, 0.5f);
    });
    bank[row("pizzicato")] = derive(pluck_base, [](PresetRecord& r) {
        r.damping = 0.2f;
        r.env1_decay = 0.25f;
        r.filter_cutoff = 3000.0f;
        // Written out as zero, so this row stays dry even if the base is given some reverb.
        r.fx.reverb_mix = 0.0f;
        r.strike_amount = 1.79f;
        r.pluck_amount = 2.0f;
        r.tension = 0.05f;
        r.gain_db = -2.1f;
        keep_on_key(r, 0.5f);
    });
    bank[row("kalimba")] = derive(pluck_base, [](PresetRecord& r) {
        r.stiffness = 0.25f;
        r.weight = 0.5f;
        r.strike_width = 0.3f;
        r.env1_decay = 1.2f;
        r.strike_amount = 2.0f;
        r.pluck_amount = 1.5f;
        r.filter_cutoff = 9000.0f;
        r.hardening = 0.3f;
        r.gain_db = -19.7f;
        keep_on_key(r, 0.5f);
    });
}

} // namespace tamsel
