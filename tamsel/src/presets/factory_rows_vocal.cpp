/*
 * Voices five choir-like patches from a base that already has the band-pass filter, so the rows
 * move the formant by changing the cutoff and do not touch the mode. Attack and release then
 * decide whether a patch enters like a pad or like a sung note. The two rows with their own routes
 * list velocity to pluck amount again, which keeps the touch response of the base.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

// Voices: a held bipolar shape on a slow chain through a resonant band-pass, the formant, that
// drifts slowly as a vowel would; chorus for the ensemble.
constexpr PresetRecord vocal_base = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.05f),
                   preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f)});
    // Placed ahead of the width and the rates, which would otherwise be open to being overwritten
    // by the helper.
    hold_bipolar_pluck(r);
    r.strike_width = 0.25f;
    r.scan_rate = 12.0f;
    r.drive_rate = 0.5f;
    r.env1_attack = 0.2f;
    r.env1_decay = 0.6f;
    r.env1_sustain = 0.8f;
    r.env1_release = 0.9f;
    r.filter_mode = choice_byte(FilterMode::Bandpass);
    r.filter_cutoff = 1000.0f;
    r.filter_resonance = 0.5f;
    r.lfo1_rate = 0.4f;
    r.detune = 0.35f;
    r.gain_db = -10.0f;
    r.fx.chorus_mix = 0.2f;
    r.fx.reverb_mix = 0.2f;
    return r;
}();

} // namespace

void put_vocal_rows(FactoryBank& bank) {
    bank[row("vox_pad")] = derive(vocal_base, [](PresetRecord& r) {
        r.filter_cutoff = 700.0f;
        r.env1_attack = 0.5f;
        r.env1_release = 1.6f;
        r.fx.reverb_mix = 0.35f;
        r.gain_db = -7.3f;
    });
    bank[row("alien_choir")] = derive(vocal_base, [](PresetRecord& r) {
        // Lfo2 takes over the vowel drift from Lfo1, at three times the amount and twice the rate
        // of the base, which makes it plainly audible.
        set_routes(r, {preset_route(ModSource::Lfo2, ModTarget::FilterCutoff, 0.15f),
                       preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f)});
        r.filter_cutoff = 1600.0f;
        r.filter_resonance = 0.6f;
        r.lfo2_rate = 0.8f;
        r.env1_attack = 0.12f;
        r.gain_db = -10.2f;
    });
    bank[row("choir")] = derive(vocal_base, [](PresetRecord& r) {
        r.filter_cutoff = 900.0f;
        r.filter_resonance = 0.35f;
        r.strike_width = 0.35f;
        r.detune = 0.35f;
        r.fx.chorus_mix = 0.3f;
        r.env1_attack = 0.45f;
        // Half an octave share, the largest among the vocal rows that set it, gives the effect of
        // high and low voices singing together.
        r.octave_mix = 0.5f;
        r.env1_release = 1.2f;
        r.gain_db = -5.9f;
    });
    bank[row("nebula_vox")] = derive(vocal_base, [](PresetRecord& r) {
        r.filter_cutoff = 1200.0f;
        r.filter_resonance = 0.65f;
        r.octave_mix = 0.2f;
        r.fx.delay_mix = 0.25f;
        r.env1_attack = 0.8f;
        r.env1_release = 2.2f;
        r.gain_db = -8.9f;
    });
    bank[row("morph_choir")] = derive(vocal_base, [](PresetRecord& r) {
        // The wheel and Lfo1 both act on the same cutoff: the player moves the vowel by hand while
        // the slow drift goes on around it. The wheel has two and a half times the reach, 0.3
        // against 0.12.
        set_routes(r, {preset_route(ModSource::ModWheel, ModTarget::FilterCutoff, 0.3f),
                       preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.12f),
                       preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f)});
        r.lfo1_rate = 0.25f;
        r.filter_cutoff = 2200.0f;
        r.filter_resonance = 0.55f;
        r.strike_width = 0.15f;
        r.env1_attack = 0.06f;
        r.env1_release = 0.6f;
        r.gain_db = -8.5f;
    });
}

} // namespace tamsel
