/*
 * Builds the parameters of the seven effects and of the slots that order them, and lists them
 * under the ids and groups used outside. The new_ functions take their starting values from one
 * FxSettings, while the _entries functions pair each finished parameter with a short id. The
 * effect_sets table and effect_entries run in the same order, and the shared index joins an
 * effect's parameters with its prefix, its group and its change-group bit. The same prefixes split
 * a loaded field map when unknown fields are reported.
 */
#include "tamsel/src/params/fx_params.hpp"

#include "tamsel/src/params/ms_text.hpp"

#include <string>
#include <utility>

namespace tamsel {
namespace {

using platform::plugin::FloatRange;
using platform::plugin::kParamHidden;
using platform::plugin::kParamNonAutomatable;

// The chorus passes 8 and the flanger 10 as the top rate; the shared floor of 0.05 keeps both
// above zero.
FloatRange rate_range(float max) {
    return FloatRange::skewed(0.05f, max, FloatRange::skew_factor(-1.5f));
}

// The range itself is in milliseconds, so the unit is just a suffix. The reverb pre-delay differs:
// it is held as 0 to 0.25 and needs its own text functions to be shown in ms.
FloatParameter ms_param(std::string name, float default_ms, float min, float max) {
    return new_decimal_param(std::move(name), default_ms, FloatRange::linear(min, max), {" ms"});
}

// The on switch does not come from the settings, here or in the other effects: filter, flanger and
// EQ start off, while distortion, chorus, delay and reverb start on.
FilterFxParams new_filter_fx(const FxSettings& d) {
    return {
        ToggleParameter("Filter On", false),
        new_choice_param("Filter Mode", fx_filter_mode_byte(d.fxfilter_mode),
                         choice_table<FilterMode>()),
        new_frequency_param("Filter Cutoff", d.fxfilter_cutoff, 20.0f, 20000.0f),
        new_unit_param("Filter Resonance", d.fxfilter_res),
        new_unit_param("Filter Mix", d.fxfilter_mix),
    };
}

// The skew 0.5 is given directly, as for the delay time, whereas rate_range and the EQ's Q derive
// theirs through skew_factor.
DistortionFxParams new_distortion_fx(const FxSettings& d) {
    return {
        ToggleParameter("Dist On", true),
        new_plain_float_param("Dist Drive", d.dist_drive, FloatRange::skewed(1.0f, 20.0f, 0.5f)),
        new_unit_param("Dist Tone", d.dist_tone),
        new_unit_param("Dist Mix", d.dist_mix),
    };
}

// Sync starts at Off whatever the settings hold; is_tempo_synced is false for it, which leaves the
// rate in Hz as the starting speed.
ChorusFxParams new_chorus_fx(const FxSettings& d) {
    return {
        ToggleParameter("Chorus On", true),
        new_decimal_param("Chorus Rate", d.chorus_rate, rate_range(8.0f), {" Hz"}),
        new_choice_param("Chorus Sync", SyncDivision::Off),
        ms_param("Chorus Depth", d.chorus_depth, 0.0f, 15.0f),
        ms_param("Chorus Delay", d.chorus_delay, 5.0f, 25.0f),
        new_unit_param("Chorus Mix", d.chorus_mix),
    };
}

// Feedback may be negative, and stops at 0.95 either way, short of the unity gain at which a
// feedback loop no longer dies away. Unlike the chorus, the depth cannot reach zero.
FlangerFxParams new_flanger_fx(const FxSettings& d) {
    return {
        ToggleParameter("Flanger On", false),
        new_decimal_param("Flanger Rate", d.flanger_rate, rate_range(10.0f), {" Hz"}),
        new_choice_param("Flanger Sync", SyncDivision::Off),
        ms_param("Flanger Depth", d.flanger_depth, 0.1f, 7.0f),
        ms_param("Flanger Delay", d.flanger_delay, 1.0f, 15.0f),
        new_plain_float_param("Flanger Feedback", d.flanger_feedback,
                              FloatRange::linear(-0.95f, 0.95f)),
        new_unit_param("Flanger Mix", d.flanger_mix),
    };
}

// Sync comes before the time here, while chorus and flanger put the rate before sync. The braces
// fill the struct by position, so this order has to follow DelayFxParams.
DelayFxParams new_delay_fx(const FxSettings& d) {
    return {
        ToggleParameter("Delay On", true),
        new_choice_param("Delay Sync", SyncDivision::Off),
        new_decimal_param("Delay Time", d.delay_time, FloatRange::skewed(0.02f, 2.0f, 0.5f),
                          {" s", 3, 50.0f}),
        new_plain_float_param("Delay Feedback", d.delay_feedback, FloatRange::linear(0.0f, 0.95f)),
        new_unit_param("Delay Mix", d.delay_mix),
    };
}

// The pre-delay starts at 0 and takes no default from the settings.
ReverbFxParams new_reverb_fx(const FxSettings& d) {
    return {
        ToggleParameter("Reverb On", true),
        new_unit_param("Reverb Size", d.reverb_size),
        new_unit_param("Reverb Damp", d.reverb_damp),
        new_unit_param("Reverb Width", d.reverb_width),
        new_unit_param("Reverb Mix", d.reverb_mix),
        FloatParameter("Reverb Pre-delay", 0.0f, FloatRange::linear(0.0f, 0.25f))
            .with_unit(" ms")
            .with_value_to_text(format_ms_text)
            .with_text_to_value(parse_ms_text),
    };
}

// The low cut ends at 1000 and the high cut begins there, so the two can meet but never cross. The
// mid band, 100 to 10000, overlaps both the low and the high band's frequency range.
EqFxParams new_eq_fx(const FxSettings& d) {
    return {
        ToggleParameter("EQ On", false),
        new_frequency_param("EQ Low Cut", d.eq_low_cut, 20.0f, 1000.0f),
        new_frequency_param("EQ Low Freq", d.eq_low_freq, 30.0f, 500.0f),
        new_eq_gain_param("EQ Low Gain", d.eq_low_gain),
        new_frequency_param("EQ Mid Freq", d.eq_mid_freq, 100.0f, 10000.0f),
        new_eq_gain_param("EQ Mid Gain", d.eq_mid_gain),
        new_plain_float_param("EQ Mid Q", d.eq_mid_q,
                              FloatRange::skewed(0.3f, 8.0f, FloatRange::skew_factor(-1.5f))),
        new_frequency_param("EQ High Freq", d.eq_high_freq, 1000.0f, 16000.0f),
        new_eq_gain_param("EQ High Gain", d.eq_high_gain),
        new_frequency_param("EQ High Cut", d.eq_high_cut, 1000.0f, 20000.0f),
        new_unit_param("EQ Mix", d.eq_mix),
    };
}

// Slots 1..7 run the seven effects in kind order; slot 8 starts empty.
FxOrderSlot new_fx_order_slot(std::size_t number) {
    // Numbers count from 1. With eight slots, slot 7 gets kind 7 and slot 8 fails the comparison
    // and gets 0, the empty kind.
    const auto default_kind = static_cast<std::int32_t>(number < fx_order_slot_count ? number : 0);
    // The range accepts kinds up to 15 although the defaults go no higher than 7, so code that
    // reads a slot must expect a number with no effect behind it.
    return FxOrderSlot(label_name("FX Slot", std::to_string(number)), default_kind,
                       platform::plugin::IntRange::linear(0, 15))
        .with_flags(kParamNonAutomatable | kParamHidden);
}

// The pack 0, 1, 2 and so on becomes slot numbers 1, 2, 3, and each slot is built straight into
// the array, so no default-made slots are needed first.
template <std::size_t... I>
std::array<FxOrderSlot, fx_order_slot_count> new_fx_order(std::index_sequence<I...>) {
    return {new_fx_order_slot(I + 1)...};
}

// The short ids do not name the effect. "on" and "mix" occur in all seven lists, and only the
// prefix passed along by fx_param_entries tells them apart.
ParamList filter_fx_entries(FilterFxParams& p) {
    return {{p.on, "on", ""},
            {p.mode, "mode", ""},
            {p.cutoff, "cutoff", ""},
            {p.resonance, "res", ""},
            {p.mix, "mix", ""}};
}

ParamList distortion_fx_entries(DistortionFxParams& p) {
    return {{p.on, "on", ""}, {p.drive, "drive", ""}, {p.tone, "tone", ""}, {p.mix, "mix", ""}};
}

ParamList chorus_fx_entries(ChorusFxParams& p) {
    return {{p.on, "on", ""},       {p.rate, "rate", ""},   {p.sync, "sync", ""},
            {p.depth, "depth", ""}, {p.delay, "delay", ""}, {p.mix, "mix", ""}};
}

ParamList flanger_fx_entries(FlangerFxParams& p) {
    return {{p.on, "on", ""},       {p.rate, "rate", ""},   {p.sync, "sync", ""},
            {p.depth, "depth", ""}, {p.delay, "delay", ""}, {p.feedback, "fb", ""},
            {p.mix, "mix", ""}};
}

ParamList delay_fx_entries(DelayFxParams& p) {
    return {{p.on, "on", ""},
            {p.sync, "sync", ""},
            {p.time, "time", ""},
            {p.feedback, "fb", ""},
            {p.mix, "mix", ""}};
}

ParamList reverb_fx_entries(ReverbFxParams& p) {
    return {{p.on, "on", ""},       {p.size, "size", ""}, {p.damp, "damp", ""},
            {p.width, "width", ""}, {p.mix, "mix", ""},   {p.pre_delay, "pre", ""}};
}

ParamList eq_fx_entries(EqFxParams& p) {
    return {{p.on, "on", ""},          {p.low_cut, "lcut", ""},    {p.low_freq, "lfreq", ""},
            {p.low_gain, "lgain", ""}, {p.mid_freq, "mfreq", ""},  {p.mid_gain, "mgain", ""},
            {p.mid_q, "mq", ""},       {p.high_freq, "hfreq", ""}, {p.high_gain, "hgain", ""},
            {p.high_cut, "hcut", ""},  {p.mix, "mix", ""}};
}

// Both views point at string literals, which last as long as the program. The prefix serves two
// directions, listing the parameters and picking an effect's fields out of a loaded map, so
// changing it affects both.
struct EffectSetName {
    std::string_view prefix;
    std::string_view group;
};

// The effects in the order their sets are listed and their fields routed.
constexpr std::array<EffectSetName, 7> effect_sets{{
    {"filter_", "Filter"},
    {"dist_", "Distortion"},
    {"chorus_", "Chorus"},
    {"flanger_", "Flanger"},
    {"delay_", "Delay"},
    {"reverb_", "Reverb"},
    {"eq_", "EQ"},
}};

} // namespace

// The members are filled by position, so this order must follow FxParams. The order slots take
// nothing from the settings; their defaults come from their slot numbers.
FxParams new_fx_params(const FxSettings& defaults) {
    return {
        new_filter_fx(defaults), new_distortion_fx(defaults),
        new_chorus_fx(defaults), new_flanger_fx(defaults),
        new_delay_fx(defaults),  new_reverb_fx(defaults),
        new_eq_fx(defaults),     new_fx_order(std::make_index_sequence<fx_order_slot_count>{}),
    };
}

namespace {

// Position i here must be the effect at position i of effect_sets: index 4, for example, is the
// delay and goes with "delay_". The array takes its size from that table, so a row added there
// without a list here leaves an empty list at the end instead of stopping the build.
std::array<ParamList, effect_sets.size()> effect_entries(FxParams& fx) {
    return {
        filter_fx_entries(fx.filter), distortion_fx_entries(fx.distortion),
        chorus_fx_entries(fx.chorus), flanger_fx_entries(fx.flanger),
        delay_fx_entries(fx.delay),   reverb_fx_entries(fx.reverb),
        eq_fx_entries(fx.eq),
    };
}

} // namespace

ParamList fx_param_entries(FxParams& fx) {
    std::array<ParamList, effect_sets.size()> effects = effect_entries(fx);
    ParamList list;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        // The lists are local and not read again, so each can be moved out instead of copied.
        append_prefixed_entries(list, std::move(effects[i]), effect_sets[i].prefix,
                                effect_sets[i].group);
    }
    for (std::size_t i = 0; i < fx.order.size(); ++i) {
        // All slots use the id "kind"; the number, counted from 1, is what separates them.
        append_indexed_entries(list, {{fx.order[i], "kind", ""}}, "FX order", i + 1);
    }
    return list;
}

// Each effect gets its own bit, counted up from first in effect_sets order: with first at 1, the
// filter gets 1, the delay 16 and the EQ 64. The caller must therefore keep seven bits in a row
// free, starting at first. The order slots get no group here.
void assign_fx_change_groups(FxParams& fx, platform::plugin::ParamGroups first) {
    const std::array<ParamList, effect_sets.size()> effects = effect_entries(fx);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        platform::plugin::assign_change_groups(effects[i], first << i);
    }
}

void load_fx_fields(const FieldMap& fields) {
    report_unknown_fields(fx_log_target, fields);
    for (const EffectSetName& set : effect_sets) {
        report_unknown_fields(fx_log_target, fields_with_prefix(fields, set.prefix));
    }
    // Counted from 1 to match the i + 1 that fx_param_entries gives each slot.
    for (std::size_t n = 1; n <= fx_order_slot_count; ++n) {
        report_unknown_fields(fx_log_target, fields_of_member(fields, n));
    }
}

} // namespace tamsel
