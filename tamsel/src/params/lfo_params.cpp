/*
 * Builds one LFO's parameters from a label and lists them under ids local to the set. A new set
 * starts with sync and delay hidden; lfo_with_sync and lfo_with_delay each take it by value,
 * rebuild one of the two without the hidden flag and mark it exposed. Each passes the other's flag
 * through, so they can be chained in either order.
 */
#include "tamsel/src/params/lfo_params.hpp"

#include <string>

namespace tamsel {
namespace {

using platform::plugin::FloatRange;
using platform::plugin::kParamHidden;

// Rate and delay both give the low end most of the travel.
FloatRange lfo_skewed(float min, float max) {
    return FloatRange::skewed(min, max, FloatRange::skew_factor(-1.5f));
}

ChoiceParameter new_lfo_sync_param(std::string_view label) {
    return new_choice_param(label_name(label, "Sync"), SyncDivision::Off);
}

// The label is not kept apart, so it is read back from the rate's name.
std::string label_of(const LfoParams& lfo) {
    // The leading blank is the one label_name puts in, so "LFO 1 Rate" gives back "LFO 1" with no
    // blank at its end.
    constexpr std::string_view word = " Rate";
    std::string_view name = lfo.rate.name();
    // Repeats are taken off too, so a label must not itself end in " Rate".
    while (name.ends_with(word)) {
        name.remove_suffix(word.size());
    }
    return std::string(name);
}

} // namespace

FloatParameter new_lfo_delay_param(std::string_view label) {
    return new_decimal_param(label_name(label, "Delay"), 0.0f, lfo_skewed(0.0f, 5.0f),
                             {" s", 2, std::nullopt});
}

LfoParams new_lfo_params(std::string_view label, float default_rate_hz, LfoShape default_shape) {
    return {
        new_decimal_param(label_name(label, "Rate"), default_rate_hz, lfo_skewed(0.05f, 20.0f),
                          {" Hz"}),
        new_choice_param(label_name(label, "Shape"), default_shape),
        new_lfo_sync_param(label).with_flags(kParamHidden),
        new_lfo_delay_param(label).with_flags(kParamHidden),
    };
}

LfoParams lfo_with_sync(LfoParams lfo) {
    // Read before the rate is moved out below, because the label comes from its name.
    const std::string label = label_of(lfo);
    // In field order: the hidden sync is replaced by a new one, while delay_exposed keeps its
    // earlier value.
    return {std::move(lfo.rate),
            std::move(lfo.shape),
            new_lfo_sync_param(label),
            std::move(lfo.delay),
            true,
            lfo.delay_exposed};
}

LfoParams lfo_with_delay(LfoParams lfo) {
    const std::string label = label_of(lfo);
    return {std::move(lfo.rate),        std::move(lfo.shape), std::move(lfo.sync),
            new_lfo_delay_param(label), lfo.sync_exposed,     true};
}

ParamList lfo_param_entries(LfoParams& lfo) {
    return {
        {lfo.rate, "rate", ""},
        {lfo.shape, "shape", ""},
        {lfo.sync, "sync", ""},
        {lfo.delay, "delay", ""},
    };
}

} // namespace tamsel
