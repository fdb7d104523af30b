/*
 * Turns plain preset values into a list of normalised parameter changes. Nothing here sets a
 * parameter; each function only appends to the caller's list. The small functions add one entry
 * each, and the larger ones fix the order in which the effects and the modulation routes are
 * written.
 */
#include "tamsel/src/presets/preset_param_changes.hpp"

#include "tamsel/src/presets/fx_param_fields.hpp"
#include "tamsel/src/presets/preset_text_keys.hpp"

#include <cmath>
#include <limits>

namespace tamsel {

void append_float_change(ParamChangeList& out, FloatParameter& param, float plain) {
    const float normalized =
        std::isnan(plain) ? std::numeric_limits<float>::quiet_NaN() : param.normalized_of(plain);
    out.push_back({param, normalized});
}

namespace {

// The entry's kind follows the parameter's own type.
template <class P> void append_index_change(ParamChangeList& out, P& param, std::int32_t index) {
    out.push_back({param, param.normalized_of(index)});
}

} // namespace

void append_choice_change(ParamChangeList& out, ChoiceParameter& param, std::int32_t index) {
    append_index_change(out, param, index);
}

void append_int_change(ParamChangeList& out, IntParameter& param, std::int32_t index) {
    append_index_change(out, param, index);
}

void append_toggle_change(ParamChangeList& out, ToggleParameter& param, bool on) {
    // The two states are the ends of the normalised range, so no conversion is needed.
    out.push_back({param, on ? 1.0f : 0.0f});
}

void fx_settings_to_param_changes(ParamChangeList& out, FxParams& fx, const FxSettings& s) {
    std::size_t i = 0;
    for_each_fx_float(fx, s, [&](FloatParameter& param, float plain) {
        // The filter's mode comes just before its cutoff.
        if (i++ == fx_filter_mode_position) {
            append_choice_change(out, fx.filter.mode, s.fxfilter_mode);
        }
        append_float_change(out, param, plain);
    });
    // FxSettings holds none of these values, so without this call the list would leave those
    // parameters as they were.
    fx_fixed_param_changes(out, fx);
}

// The defaults are read from the parameters themselves, so a changed default is followed here
// without an edit.
void fx_fixed_param_changes(ParamChangeList& out, FxParams& fx) {
    for (ToggleParameter* on : {&fx.filter.on, &fx.distortion.on, &fx.chorus.on, &fx.flanger.on,
                                &fx.delay.on, &fx.reverb.on, &fx.eq.on}) {
        append_toggle_change(out, *on, on->default_value());
    }
    for (FxOrderSlot& slot : fx.order) {
        append_int_change(out, slot, slot.default_value());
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
    // Slot i takes route i; both arrays have mod_slot_count entries.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        route_param_changes(out, slots[i], routes[i]);
    }
    // A PresetRoute carries no via, flip or bypass, so settings left from an earlier sound would
    // otherwise act on the new routes.
    for (ModSlotParams& slot : slots) {
        append_choice_change(out, slot.via, static_cast<std::int32_t>(ModVia::None));
        append_toggle_change(out, slot.flip, false);
        append_toggle_change(out, slot.bypass, false);
    }
}

} // namespace tamsel
