#pragma once

#include "tamsel/src/params/fx_params.hpp"
#include "tamsel/src/params/fx_settings.hpp"

namespace tamsel {

// Calls f(parameter, settings field) for the 32 effect floats in FxSettings order. Settings may
// be const; the filter mode is not among them.
template <class Params, class Settings, class F>
void for_each_fx_float(Params& p, Settings& s, F&& f) {
    f(p.distortion.drive, s.dist_drive);
    f(p.distortion.tone, s.dist_tone);
    f(p.distortion.mix, s.dist_mix);
    f(p.chorus.rate, s.chorus_rate);
    f(p.chorus.depth, s.chorus_depth);
    f(p.chorus.delay, s.chorus_delay);
    f(p.chorus.mix, s.chorus_mix);
    f(p.delay.time, s.delay_time);
    f(p.delay.feedback, s.delay_feedback);
    f(p.delay.mix, s.delay_mix);
    f(p.reverb.size, s.reverb_size);
    f(p.reverb.damp, s.reverb_damp);
    f(p.reverb.width, s.reverb_width);
    f(p.reverb.mix, s.reverb_mix);
    f(p.flanger.rate, s.flanger_rate);
    f(p.flanger.depth, s.flanger_depth);
    f(p.flanger.delay, s.flanger_delay);
    f(p.flanger.feedback, s.flanger_feedback);
    f(p.flanger.mix, s.flanger_mix);
    f(p.filter.cutoff, s.fxfilter_cutoff);
    f(p.filter.resonance, s.fxfilter_res);
    f(p.filter.mix, s.fxfilter_mix);
    f(p.eq.low_cut, s.eq_low_cut);
    f(p.eq.low_freq, s.eq_low_freq);
    f(p.eq.low_gain, s.eq_low_gain);
    f(p.eq.mid_freq, s.eq_mid_freq);
    f(p.eq.mid_gain, s.eq_mid_gain);
    f(p.eq.mid_q, s.eq_mid_q);
    f(p.eq.high_freq, s.eq_high_freq);
    f(p.eq.high_gain, s.eq_high_gain);
    f(p.eq.high_cut, s.eq_high_cut);
    f(p.eq.mix, s.eq_mix);
}

// The current effect values; switches, syncs, pre-delay and order are not read. Any thread.
FxSettings fx_settings_from_params(const FxParams& fx);

} // namespace tamsel
