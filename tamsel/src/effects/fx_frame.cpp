/*
 * Advances the smoothed effect parameters by one step and writes the values into a flat
 * FxSettings. step_fx_settings steps just the effects whose bits are set in a mask, while
 * next_fx_settings steps all of them into a new object. Stepping changes the parameters
 * themselves, so the number of calls decides how far each smoother has moved. Where a tempo
 * division is chosen, the tempo replaces the free rate or delay time.
 */
#include "tamsel/src/effects/fx_frame.hpp"

#include "tamsel/src/effects/finite_math.hpp"

#include <cmath>

namespace tamsel {

namespace {

// A synced rate is one cycle per division at the tempo; the free rate otherwise.
float synced_rate(const ChoiceParameter& sync, float free_rate, float tempo) {
    const std::int32_t division = sync.value();
    if (!is_tempo_synced(division)) {
        return free_rate;
    }
    // At 120 beats per minute and one beat per cycle this is 2 Hz. The division may index the
    // table only after the test above.
    return tempo / 60.0f / sync_beats_per_cycle[static_cast<std::size_t>(division)];
}

} // namespace

std::optional<float> synced_delay_time(const DelayFxParams& delay, float tempo) {
    const std::int32_t division = delay.sync.value();
    if (!is_tempo_synced(division)) {
        return std::nullopt;
    }
    const float beats = sync_beats_per_cycle[static_cast<std::size_t>(division)];
    // Tempo is a divisor here, so it is held at 1 or more, which also catches a NaN. One beat at
    // 120 gives 0.5 s; long divisions at slow tempos are cut to the time parameter's range.
    const float seconds = 60.0f * beats / at_least(tempo, 1.0f);
    const auto& range = delay.time.range();
    return clamp_finite(seconds, range.min, range.max);
}

namespace {

void step_filter(FxSettings& s, FilterFxParams& p) {
    s.fxfilter_cutoff = p.cutoff.next_smoothed();
    s.fxfilter_res = p.resonance.next_smoothed();
    s.fxfilter_mix = p.mix.next_smoothed();
    // The mode is a discrete choice, so it switches at once while the other values glide.
    s.fxfilter_mode = fx_filter_mode_byte(p.mode.value());
}

void step_distortion(FxSettings& s, DistortionFxParams& p) {
    s.dist_drive = p.drive.next_smoothed();
    s.dist_tone = p.tone.next_smoothed();
    s.dist_mix = p.mix.next_smoothed();
}

void step_chorus(FxSettings& s, ChorusFxParams& p, float tempo) {
    // The argument is evaluated before the call, so the rate smoother advances even while synced
    // and is up to date when sync is switched off.
    s.chorus_rate = synced_rate(p.sync, p.rate.next_smoothed(), tempo);
    s.chorus_depth = p.depth.next_smoothed();
    s.chorus_delay = p.delay.next_smoothed();
    s.chorus_mix = p.mix.next_smoothed();
}

void step_flanger(FxSettings& s, FlangerFxParams& p, float tempo) {
    s.flanger_rate = synced_rate(p.sync, p.rate.next_smoothed(), tempo);
    s.flanger_depth = p.depth.next_smoothed();
    s.flanger_delay = p.delay.next_smoothed();
    s.flanger_feedback = p.feedback.next_smoothed();
    s.flanger_mix = p.mix.next_smoothed();
}

void step_delay(FxSettings& s, DelayFxParams& p, float tempo) {
    // The time smoother runs on while the delay is synced.
    const float time = p.time.next_smoothed();
    s.delay_time = synced_delay_time(p, tempo).value_or(time);
    s.delay_feedback = p.feedback.next_smoothed();
    s.delay_mix = p.mix.next_smoothed();
}

void step_reverb(FxSettings& s, ReverbFxParams& p) {
    s.reverb_size = p.size.next_smoothed();
    s.reverb_damp = p.damp.next_smoothed();
    s.reverb_width = p.width.next_smoothed();
    s.reverb_mix = p.mix.next_smoothed();
}

void step_eq(FxSettings& s, EqFxParams& p) {
    s.eq_low_cut = p.low_cut.next_smoothed();
    s.eq_low_freq = p.low_freq.next_smoothed();
    s.eq_low_gain = p.low_gain.next_smoothed();
    s.eq_mid_freq = p.mid_freq.next_smoothed();
    s.eq_mid_gain = p.mid_gain.next_smoothed();
    s.eq_mid_q = p.mid_q.next_smoothed();
    s.eq_high_freq = p.high_freq.next_smoothed();
    s.eq_high_gain = p.high_gain.next_smoothed();
    s.eq_high_cut = p.high_cut.next_smoothed();
    s.eq_mix = p.mix.next_smoothed();
}

bool due(std::uint32_t effects, EffectKind e) {
    // The shift binds tighter than the &, so this tests bit effect_index(e). A mask of 5 makes the
    // effects with index 0 and 2 due.
    return (effects >> effect_index(e) & 1u) != 0;
}

} // namespace

void step_fx_settings(FxSettings& s, FxParams& params, float tempo, std::uint32_t effects) {
    // Replaced once, before any rate or delay time is derived, so that no NaN or infinity reaches
    // them.
    if (!std::isfinite(tempo)) {
        tempo = 120.0f;
    }
    // An effect that isn't due keeps its earlier values in s, and its smoothers stand still.
    if (due(effects, EffectKind::Filter)) {
        step_filter(s, params.filter);
    }
    if (due(effects, EffectKind::Distortion)) {
        step_distortion(s, params.distortion);
    }
    if (due(effects, EffectKind::Chorus)) {
        step_chorus(s, params.chorus, tempo);
    }
    if (due(effects, EffectKind::Flanger)) {
        step_flanger(s, params.flanger, tempo);
    }
    if (due(effects, EffectKind::Delay)) {
        step_delay(s, params.delay, tempo);
    }
    if (due(effects, EffectKind::Reverb)) {
        step_reverb(s, params.reverb);
    }
    if (due(effects, EffectKind::Eq)) {
        step_eq(s, params.eq);
    }
}

FxSettings next_fx_settings(FxParams& params, float tempo) {
    FxSettings s;
    // With seven effects the mask is 127, every bit set, so no effect's fields are left unwritten.
    step_fx_settings(s, params, tempo, (1u << effect_count) - 1);
    return s;
}

} // namespace tamsel
