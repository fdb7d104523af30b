#include "tamsel/src/presets/preset_param_changes.hpp"

#include <cmath>
#include <limits>

namespace tamsel {

void append_float_change(ParamChangeList& out, FloatParameter& param, float plain) {
    const float normalized = std::isnan(plain) ? std::numeric_limits<float>::quiet_NaN()
                                               : param.normalized_of(plain);
    out.push_back({param, normalized});
}

void append_choice_change(ParamChangeList& out, IntParameter& param, std::int32_t index) {
    out.push_back({param, param.normalized_of(index)});
}

void append_toggle_change(ParamChangeList& out, ToggleParameter& param, bool on) {
    out.push_back({param, on ? 1.0f : 0.0f});
}

void fx_settings_to_param_changes(ParamChangeList& out, FxParams& fx, const FxSettings& s) {
    const auto f = [&out](FloatParameter& p, float plain) { append_float_change(out, p, plain); };
    f(fx.distortion.drive, s.dist_drive);
    f(fx.distortion.tone, s.dist_tone);
    f(fx.distortion.mix, s.dist_mix);
    f(fx.chorus.rate, s.chorus_rate);
    f(fx.chorus.depth, s.chorus_depth);
    f(fx.chorus.delay, s.chorus_delay);
    f(fx.chorus.mix, s.chorus_mix);
    f(fx.delay.time, s.delay_time);
    f(fx.delay.feedback, s.delay_feedback);
    f(fx.delay.mix, s.delay_mix);
    f(fx.reverb.size, s.reverb_size);
    f(fx.reverb.damp, s.reverb_damp);
    f(fx.reverb.width, s.reverb_width);
    f(fx.reverb.mix, s.reverb_mix);
    f(fx.flanger.rate, s.flanger_rate);
    f(fx.flanger.depth, s.flanger_depth);
    f(fx.flanger.delay, s.flanger_delay);
    f(fx.flanger.feedback, s.flanger_feedback);
    f(fx.flanger.mix, s.flanger_mix);
    append_choice_change(out, fx.filter.mode, s.fxfilter_mode);
    f(fx.filter.cutoff, s.fxfilter_cutoff);
    f(fx.filter.resonance, s.fxfilter_res);
    f(fx.filter.mix, s.fxfilter_mix);
    f(fx.eq.low_cut, s.eq_low_cut);
    f(fx.eq.low_freq, s.eq_low_freq);
    f(fx.eq.low_gain, s.eq_low_gain);
    f(fx.eq.mid_freq, s.eq_mid_freq);
    f(fx.eq.mid_gain, s.eq_mid_gain);
    f(fx.eq.mid_q, s.eq_mid_q);
    f(fx.eq.high_freq, s.eq_high_freq);
    f(fx.eq.high_gain, s.eq_high_gain);
    f(fx.eq.high_cut, s.eq_high_cut);
    f(fx.eq.mix, s.eq_mix);
    fx_fixed_param_changes(out, fx);
}

void fx_fixed_param_changes(ParamChangeList& out, FxParams& fx) {
    for (ToggleParameter* on : {&fx.filter.on, &fx.distortion.on, &fx.chorus.on, &fx.flanger.on,
                                &fx.delay.on, &fx.reverb.on, &fx.eq.on}) {
        append_toggle_change(out, *on, on->default_value());
    }
    for (FxOrderSlot& slot : fx.order) {
        append_choice_change(out, slot, slot.default_value());
    }
    for (ChoiceParameter* sync : {&fx.chorus.sync, &fx.flanger.sync, &fx.delay.sync}) {
        append_choice_change(out, *sync, sync->default_value());
    }
    append_float_change(out, fx.reverb.pre_delay, fx.reverb.pre_delay.default_value());
}

void route_param_changes(ParamChangeList& out, ModSlotParams& slot, const PresetRoute& route) {
    append_choice_change(out, slot.source, route.source);
    append_choice_change(out, slot.target, route.target);
    append_float_change(out, slot.amount, route.amount);
}

void route_extra_param_changes(ParamChangeList& out,
                               std::array<ModSlotParams, mod_slot_count>& slots,
                               const PresetRoutes& routes) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        route_param_changes(out, slots[i], routes[i]);
    }
    for (ModSlotParams& slot : slots) {
        append_choice_change(out, slot.via, static_cast<std::int32_t>(ModVia::None));
        append_toggle_change(out, slot.flip, false);
        append_toggle_change(out, slot.bypass, false);
    }
}

} // namespace tamsel
