/*
 * Fills sixteen pad slots from one base whose tone comes from a held pluck on a slow chain.
 * put_pad_rows gives each patch a fresh start from pad_base, changes some fields in a lambda and
 * stores the outcome under its name. The six rows that bring their own routes all list velocity to
 * pluck amount again, because the pluck is the main source of the sound and touch is meant to
 * reach it. Rows without a list keep the single route of the base.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

// A slow chain holds the plucked shape while the heads read it at the key: the tone stays on
// the key, and the modes drift by well under a hertz, which is the pad's slow shimmer. The
// bipolar shape has no mean, and the gentle drive is slow enough for the output's DC blocker,
// so little moves below the key.
constexpr PresetRecord pad_base = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f)});
    // Comes before the field assignments so that the width, scan rate and drive rate below have
    // the last word.
    hold_bipolar_pluck(r);
    r.strike_width = 0.5f;
    r.scan_rate = 12.0f;
    r.env1_attack = 0.8f;
    r.env1_decay = 1.0f;
    r.env1_sustain = 0.8f;
    r.env1_release = 2.0f;
    r.filter_cutoff = 3500.0f;
    r.lfo1_rate = 0.2f;
    r.drive_rate = 0.5f;
    r.detune = 0.3f;
    // Every row sets its own gain, so this value is a reference point and does not itself reach
    // the bank.
    r.gain_db = -10.0f;
    r.fx.chorus_mix = 0.15f;
    r.fx.reverb_mix = 0.35f;
    return r;
}();

} // namespace

void put_pad_rows(FactoryBank& bank) {
    bank[row("soft_pad")] = derive(pad_base, [](PresetRecord& r) {
        r.strike_width = 0.6f;
        r.filter_cutoff = 1800.0f;
        r.env1_attack = 0.6f;
        r.env1_release = 1.5f;
        r.fx.reverb_mix = 0.3f;
        r.gain_db = -13.2f;
    });
    bank[row("cathedral")] = derive(pad_base, [](PresetRecord& r) {
        // Stated as zero, so the reverb and not an added octave gives this pad its size.
        r.octave_mix = 0.0f;
        r.fx.reverb_size = 0.95f;
        r.fx.reverb_mix = 0.5f;
        r.env1_attack = 1.5f;
        r.env1_release = 3.0f;
        r.filter_cutoff = 3200.0f;
        r.gain_db = -8.6f;
    });
    bank[row("tape_loop")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f),
                       preset_route(ModSource::Lfo1, ModTarget::Pitch, 0.003f)});
        r.lfo1_rate = 0.7f;
        r.strike_width = 0.35f;
        r.filter_cutoff = 2600.0f;
        r.fx.delay_mix = 0.25f;
        r.env1_attack = 0.3f;
        r.env1_release = 1.2f;
        r.gain_db = -9.3f;
    });
    bank[row("time_stretch")] = derive(pad_base, [](PresetRecord& r) {
        r.env1_attack = 2.5f;
        r.env1_release = 4.0f;
        // A quarter of the base scan rate slows the drift of the held shape by the same idea as
        // the long attack and release: little changes from one moment to the next.
        r.scan_rate = 3.0f;
        r.octave_mix = 0.2f;
        r.filter_cutoff = 1100.0f;
        r.gain_db = -6.4f;
    });
    bank[row("am_pad")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f),
                       preset_route(ModSource::Lfo2, ModTarget::Amp, 0.3f)});
        r.lfo2_rate = 5.0f;
        r.lfo2_shape = choice_byte(LfoShape::Sine);
        r.strike_width = 0.2f;
        r.env1_attack = 0.3f;
        r.env1_release = 1.0f;
        r.filter_cutoff = 7000.0f;
        r.gain_db = -10.2f;
    });
    bank[row("glass_cathedral")] = derive(pad_base, [](PresetRecord& r) {
        r.stiffness = 0.85f;
        r.strike_width = 0.15f;
        r.filter_cutoff = 7000.0f;
        r.fx.reverb_size = 0.9f;
        r.env1_attack = 0.3f;
        r.gain_db = -11.1f;
    });
    bank[row("whispering_hollow")] = derive(pad_base, [](PresetRecord& r) {
        r.strike_width = 0.2f;
        // The band-pass removes sound on both sides of 2800, so the gain sits 4.6 dB above the
        // base, about 1.7 times the amplitude.
        r.filter_mode = choice_byte(FilterMode::Bandpass);
        r.filter_cutoff = 2800.0f;
        r.filter_resonance = 0.6f;
        r.stiffness = 0.15f;
        r.env1_attack = 0.5f;
        r.gain_db = -5.4f;
    });
    bank[row("frozen_lake")] = derive(pad_base, [](PresetRecord& r) {
        r.stiffness = 0.7f;
        r.scan_rate = 25.0f;
        r.strike_width = 0.2f;
        r.filter_cutoff = 7000.0f;
        r.fx.chorus_mix = 0.15f;
        r.env1_attack = 0.45f;
        r.gain_db = -12.6f;
    });
    bank[row("breathing_cloud")] = derive(pad_base, [](PresetRecord& r) {
        // Velocity has two and a half times its usual amount here, so soft and hard playing lie
        // further apart than in the other pads.
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.5f),
                       preset_route(ModSource::Lfo1, ModTarget::Amp, 0.1f)});
        r.lfo1_rate = 0.25f;
        r.filter_cutoff = 2800.0f;
        r.octave_mix = 0.2f;
        r.env1_attack = 1.2f;
        r.gain_db = -12.0f;
    });
    bank[row("static_cathedral")] = derive(pad_base, [](PresetRecord& r) {
        r.strike_width = 0.35f;
        r.filter_cutoff = 5000.0f;
        r.stiffness_scatter = 0.5f;
        r.fx.reverb_mix = 0.45f;
        r.octave_mix = 0.2f;
        r.env1_attack = 1.5f;
        r.gain_db = -4.9f;
    });
    bank[row("soft_machine")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f),
                       preset_route(ModSource::Lfo2, ModTarget::FilterCutoff, 0.15f)});
        // At 4.0 the filter moves twenty times as fast as the Lfo1 rate of the base, which makes a
        // steady mechanical throb and not a slow swell.
        r.lfo2_rate = 4.0f;
        r.lfo2_shape = choice_byte(LfoShape::Triangle);
        r.filter_cutoff = 2800.0f;
        r.strike_width = 0.25f;
        r.octave_mix = 0.2f;
        r.env1_attack = 0.15f;
        r.gain_db = -10.9f;
    });
    bank[row("shapeshifter")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f),
                       preset_route(ModSource::Lfo1, ModTarget::Stiffness, 0.3f),
                       preset_route(ModSource::Lfo2, ModTarget::Tension, 0.2f)});
        // Lfo1 stays at the inherited 0.2, so stiffness and tension move at 2 to 3 and line up
        // again after two cycles of the one and three of the other.
        r.lfo2_rate = 0.3f;
        r.strike_amount = 0.5f;
        // The strike of 0.5 comes on top of the held pluck, so the gain is 17.3 dB under the base,
        // about a seventh of the amplitude.
        r.gain_db = -27.3f;
    });
    bank[row("reed_pad")] = derive(pad_base, [](PresetRecord& r) {
        r.strike_width = 0.3f;
        r.filter_cutoff = 2000.0f;
        r.filter_resonance = 0.45f;
        r.env1_attack = 0.6f;
        r.gain_db = -11.9f;
    });
    bank[row("solar_veil")] = derive(pad_base, [](PresetRecord& r) {
        r.env1_attack = 2.0f;
        r.filter_cutoff = 8000.0f;
        r.fx.reverb_mix = 0.4f;
        r.fx.chorus_mix = 0.08f;
        r.strike_width = 0.12f;
        // Twice the octave share of the other pads that set one above zero.
        r.octave_mix = 0.4f;
        r.gain_db = -2.3f;
    });
    bank[row("frosted_lullaby")] = derive(pad_base, [](PresetRecord& r) {
        r.strike_amount = 0.6f;
        r.stiffness = 0.75f;
        r.env1_attack = 0.15f;
        r.env1_release = 1.2f;
        r.strike_width = 0.22f;
        r.filter_cutoff = 6000.0f;
        r.fx.delay_mix = 0.2f;
        r.gain_db = -17.5f;
    });
    bank[row("tidal_pad")] = derive(pad_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f),
                       preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.25f)});
        // The sweep is two and a half times slower than the base rate, so a short note hears only
        // part of one cycle.
        r.lfo1_rate = 0.08f;
        r.filter_cutoff = 2000.0f;
        r.octave_mix = 0.2f;
        r.env1_attack = 0.25f;
        r.gain_db = -13.4f;
    });
}

} // namespace tamsel
