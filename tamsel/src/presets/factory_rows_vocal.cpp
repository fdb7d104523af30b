#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

constexpr PresetRecord vocal_base = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.05f)});
    r.strike_amount = 0.3f;
    r.drive_rate = 2.5f;
    r.env1_attack = 0.2f;
    r.env1_decay = 0.6f;
    r.env1_sustain = 0.8f;
    r.env1_release = 0.9f;
    r.filter_mode = choice_byte(FilterMode::Bandpass);
    r.filter_cutoff = 1200.0f;
    r.filter_resonance = 0.5f;
    r.lfo1_rate = 0.4f;
    r.detune = 0.4f;
    r.gain_db = -2.0f;
    r.fx.chorus_mix = 0.2f;
    r.fx.reverb_mix = 0.2f;
    r.strike_width = 0.5f;
    r.tension = 0.02f;
    r.drive_width = 0.5f;
    return r;
}();

} // namespace

void put_vocal_rows(FactoryBank& bank) {
    bank[row("vox_pad")] = derive(vocal_base, [](PresetRecord& r) {
        r.env1_attack = 0.5f;
        r.env1_release = 1.6f;
        r.fx.reverb_mix = 0.35f;
        r.octave_mix = 0.6f;
        r.filter_cutoff = 1200.0f;
        r.gain_db = -4.7f;
        keep_on_key(r, 0.5f);
    });
    bank[row("alien_choir")] = derive(vocal_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Lfo2, ModTarget::FilterCutoff, 0.15f),
                       preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.25f)});
        r.tension_scatter = 0.3f;
        r.filter_cutoff = 1600.0f;
        r.lfo2_rate = 0.8f;
        r.gain_db = -12.7f;
        keep_on_key(r, 0.5f);
    });
    bank[row("choir")] = derive(vocal_base, [](PresetRecord& r) {
        r.filter_cutoff = 900.0f;
        r.detune = 0.55f;
        r.gain_db = -7.4f;
        keep_on_key(r, 0.5f);
    });
    bank[row("nebula_vox")] = derive(vocal_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::StrikeAmount, 0.2f)});
        r.filter_resonance = 0.65f;
        r.fx.delay_mix = 0.2f;
        r.env1_release = 5.0f;
        r.fx.reverb_mix = 0.6f;
        r.env1_attack = 1.0f;
        r.filter_cutoff = 2200.0f;
        r.strike_amount = 0.359f;
        r.gain_db = -7.7f;
        keep_on_key(r, 0.5f);
    });
    bank[row("morph_choir")] = derive(vocal_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::ModWheel, ModTarget::FilterCutoff, 0.3f),
                       preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.05f)});
        r.filter_cutoff = 1400.0f;
        r.filter_resonance = 0.55f;
        r.env1_attack = 0.1f;
        r.env1_sustain = 0.7f;
        r.env1_decay = 0.8f;
        r.env1_release = 0.8f;
        r.gain_db = -3.7f;
        keep_on_key(r, 0.5f);
    });
}

} // namespace tamsel
