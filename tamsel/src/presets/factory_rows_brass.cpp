#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord brass_base = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Env2, ModTarget::FilterCutoff, 0.4f)});
    r.strike_amount = 0.5f;
    r.drive_rate = 3.0f;
    r.drive_shape = choice_byte(LfoShape::Saw);
    r.env1_attack = 0.06f;
    r.env1_decay = 0.4f;
    r.env1_sustain = 0.75f;
    r.env1_release = 0.3f;
    r.filter_cutoff = 3500.0f;
    r.filter_resonance = 0.35f;
    r.env2_attack = 0.05f;
    r.env2_decay = 0.3f;
    r.detune = 0.35f;
    r.gain_db = -12.0f;
    r.strike_width = 0.35f;
    r.tension = 0.05f;
    r.drive_width = 0.6f;
    r.bow_speed = 0.8f;
    r.stiffness = 0.05f;
    r.hardening = 0.4f;
    return r;
}();

} // namespace

void put_brass_rows(FactoryBank& bank) {
    bank[row("brass_swell")] = derive(brass_base, [](PresetRecord& r) {
        r.env1_attack = 0.4f;
        r.env2_attack = 0.5f;
        r.fx.reverb_mix = 0.2f;
        r.gain_db = -12.3f;
        keep_on_key(r, 0.5f);
    });
    bank[row("vintage_brass")] = derive(brass_base, [](PresetRecord& r) {
        r.tension = 0.1f;
        r.filter_cutoff = 3000.0f;
        r.fx.chorus_mix = 0.15f;
        r.bow_speed = 0.7f;
        r.strike_width = 0.32f;
        r.stiffness = 0.08f;
        r.detune = 0.5f;
        r.hardening = 0.5f;
        r.gain_db = -9.8f;
        keep_on_key(r, 0.5f);
    });
    bank[row("pressure_brass")] = derive(brass_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Env2, ModTarget::FilterCutoff, 0.3f),
                       preset_route(ModSource::Aftertouch, ModTarget::FilterCutoff, 0.3f)});
        r.filter_cutoff = 3000.0f;
        r.stiffness = 0.05f;
        r.hardening = 0.6f;
        r.gain_db = -13.6f;
        keep_on_key(r, 0.5f);
    });
}

} // namespace tamsel
