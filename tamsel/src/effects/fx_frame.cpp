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
    return tempo / 60.0f / sync_beats_per_cycle[static_cast<std::size_t>(division)];
}

} // namespace

std::optional<float> synced_delay_time(const DelayFxParams& delay, float tempo) {
    const std::int32_t division = delay.sync.value();
    if (!is_tempo_synced(division)) {
        return std::nullopt;
    }
    const float beats = sync_beats_per_cycle[static_cast<std::size_t>(division)];
    const float seconds = 60.0f * beats / at_least(tempo, 1.0f);
    const auto& range = delay.time.range();
    return clamp_finite(seconds, range.min, range.max);
}

FxSettings next_fx_settings(FxParams& params, float tempo) {
    if (!std::isfinite(tempo)) {
        tempo = 120.0f;
    }
    FxSettings s;
    s.dist_drive = params.distortion.drive.next_smoothed();
    s.dist_tone = params.distortion.tone.next_smoothed();
    s.dist_mix = params.distortion.mix.next_smoothed();
    s.chorus_rate = params.chorus.rate.next_smoothed();
    s.chorus_depth = params.chorus.depth.next_smoothed();
    s.chorus_delay = params.chorus.delay.next_smoothed();
    s.chorus_mix = params.chorus.mix.next_smoothed();
    s.delay_time = params.delay.time.next_smoothed();
    s.delay_feedback = params.delay.feedback.next_smoothed();
    s.delay_mix = params.delay.mix.next_smoothed();
    s.reverb_size = params.reverb.size.next_smoothed();
    s.reverb_damp = params.reverb.damp.next_smoothed();
    s.reverb_width = params.reverb.width.next_smoothed();
    s.reverb_mix = params.reverb.mix.next_smoothed();
    s.flanger_rate = params.flanger.rate.next_smoothed();
    s.flanger_depth = params.flanger.depth.next_smoothed();
    s.flanger_delay = params.flanger.delay.next_smoothed();
    s.flanger_feedback = params.flanger.feedback.next_smoothed();
    s.flanger_mix = params.flanger.mix.next_smoothed();
    s.fxfilter_cutoff = params.filter.cutoff.next_smoothed();
    s.fxfilter_res = params.filter.resonance.next_smoothed();
    s.fxfilter_mix = params.filter.mix.next_smoothed();
    s.eq_low_cut = params.eq.low_cut.next_smoothed();
    s.eq_low_freq = params.eq.low_freq.next_smoothed();
    s.eq_low_gain = params.eq.low_gain.next_smoothed();
    s.eq_mid_freq = params.eq.mid_freq.next_smoothed();
    s.eq_mid_gain = params.eq.mid_gain.next_smoothed();
    s.eq_mid_q = params.eq.mid_q.next_smoothed();
    s.eq_high_freq = params.eq.high_freq.next_smoothed();
    s.eq_high_gain = params.eq.high_gain.next_smoothed();
    s.eq_high_cut = params.eq.high_cut.next_smoothed();
    s.eq_mix = params.eq.mix.next_smoothed();
    s.fxfilter_mode = fx_filter_mode_byte(params.filter.mode.value());

    s.chorus_rate = synced_rate(params.chorus.sync, s.chorus_rate, tempo);
    s.flanger_rate = synced_rate(params.flanger.sync, s.flanger_rate, tempo);
    if (const std::optional<float> synced = synced_delay_time(params.delay, tempo)) {
        s.delay_time = *synced;
    }
    return s;
}

} // namespace tamsel
