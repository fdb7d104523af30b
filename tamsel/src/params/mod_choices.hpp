/*
 * Defines what a modulation route can read from and act on, and ties each enum to a constant table
 * of its texts. An enum value doubles as the row index into its table, so enum, table and, for
 * targets, the editor labels must stay in the same order. The table of second sources is derived
 * from the source table at compile time, while its enum is written out by hand. The ChoiceTraits
 * specialisations at the end connect enums and tables for generic code such as new_choice_param.
 */
#pragma once

#include "tamsel/src/params/choice_table.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace tamsel {

// The value is the row in mod_source_entries. A source added here also needs a row there, a higher
// mod_source_count and a ModVia value at the matching place.
enum class ModSource : std::uint8_t {
    Env1,
    Env2,
    Lfo1,
    Lfo2,
    Velocity,
    KeyTrack,
    ModWheel,
    PitchBend,
    Aftertouch,
    Random,
    Breath,
};

// A route's optional second source: None, then every ModSource shifted up by one.
enum class ModVia : std::uint8_t {
    // Takes index 0, which is why the sources start at 1 here: Velocity is 4 in ModSource and 5 in
    // ModVia.
    None,
    Env1,
    Env2,
    Lfo1,
    Lfo2,
    Velocity,
    KeyTrack,
    ModWheel,
    PitchBend,
    Aftertouch,
    Random,
    Breath,
};

// Values from FxFilterCutoff on are effect parameters.
enum class ModTarget : std::uint8_t {
    // Index 0 is also what the label and preset-text lookups fall back to, so an index out of
    // range reads as no target.
    None,
    Pitch,
    Pan,
    Amp,
    FilterCutoff,
    FilterResonance,
    StrikePos,
    StrikeWidth,
    StrikeAmount,
    PluckAmount,
    Tension,
    Stiffness,
    Damping,
    Weight,
    ScanRate,
    DriveRate,
    DrivePos,
    DriveDepth,
    BowPressure,
    BowSpeed,
    // Value 20, the boundary is_fx_target tests. A voice target has to go before this line and an
    // effect target after it, or it is classed wrongly.
    FxFilterCutoff,
    FxFilterResonance,
    FxFilterMix,
    FxDistDrive,
    FxDistTone,
    FxDistMix,
    // Not every effect value is a target: the chorus and flanger delay settings and the reverb
    // width, for instance, have none.
    FxChorusRate,
    FxChorusDepth,
    FxChorusMix,
    FxFlangerRate,
    FxFlangerDepth,
    FxFlangerFeedback,
    FxFlangerMix,
    FxDelayTime,
    FxDelayFeedback,
    FxDelayMix,
    FxReverbSize,
    FxReverbDamp,
    FxReverbMix,
    FxEqLowGain,
    FxEqMidFreq,
    FxEqMidGain,
    FxEqHighGain,
};

// Both counts are kept by hand as the last enum value plus one: Breath is 10 and FxEqHighGain is
// 42. They size the arrays below, where a surplus row fails to compile but a forgotten one only
// leaves an empty row at the end.
inline constexpr std::size_t mod_source_count = 11;
inline constexpr std::size_t mod_target_count = 43;

// Each row holds the id, the displayed name and the preset-text name, in ModSource order. The
// preset-text name is matched exactly when it is looked up, so changing one stops existing text
// from being recognised.
inline constexpr std::array<ChoiceEntry, mod_source_count> mod_source_entries{{
    {"env1", "Env 1", "Env1"},
    {"env2", "Env 2", "Env2"},
    {"lfo1", "LFO 1", "Lfo1"},
    {"lfo2", "LFO 2", "Lfo2"},
    {"vel", "Velocity", "Velocity"},
    {"key", "Key track", "KeyTrack"},
    {"mw", "Mod wheel", "ModWheel"},
    {"bend", "Pitch bend", "PitchBend"},
    {"at", "Aftertouch", "Aftertouch"},
    {"rnd", "Random", "Random"},
    {"breath", "Breath", "Breath"},
}};

namespace detail {
// Derives the rows from the sources, so that ids and displayed names cannot drift apart between
// the two tables.
constexpr std::array<ChoiceEntry, mod_source_count + 1> make_mod_via_entries() {
    std::array<ChoiceEntry, mod_source_count + 1> entries{};
    entries[0] = {"none", "\u2014"};
    // Source i lands in row i + 1, behind the "none" row: "vel" moves from row 4 to row 5, the
    // value of ModVia::Velocity.
    for (std::size_t i = 0; i < mod_source_count; ++i) {
        entries[i + 1] = {mod_source_entries[i].id, mod_source_entries[i].name};
    }
    return entries;
}
} // namespace detail

// The preset text never carries a second source, so these have no preset-text names.
inline constexpr std::array<ChoiceEntry, mod_source_count + 1> mod_via_entries =
    detail::make_mod_via_entries();

// Target ids are their own list: they are not the ids of the parameters they modulate.
inline constexpr std::array<ChoiceEntry, mod_target_count> mod_target_entries{{
    {"none", "None", "None"},
    {"pitch", "Pitch", "Pitch"},
    {"pan", "Pan", "Pan"},
    {"amp", "Amp", "Amp"},
    {"filter_cutoff", "FilterCutoff", "FilterCutoff"},
    {"filter_resonance", "FilterResonance", "FilterResonance"},
    {"strike_pos", "StrikePos", "StrikePos"},
    {"strike_width", "StrikeWidth", "StrikeWidth"},
    {"strike_amount", "StrikeAmount", "StrikeAmount"},
    {"pluck_amount", "PluckAmount", "PluckAmount"},
    {"tension", "Tension", "Tension"},
    {"stiffness", "Stiffness", "Stiffness"},
    {"damping", "Damping", "Damping"},
    {"weight", "Weight", "Weight"},
    {"scan_rate", "ScanRate", "ScanRate"},
    {"drive_rate", "DriveRate", "DriveRate"},
    {"drive_pos", "DrivePos", "DrivePos"},
    {"drive_depth", "DriveDepth", "DriveDepth"},
    {"bow_pressure", "BowPressure", "BowPressure"},
    {"bow_speed", "BowSpeed", "BowSpeed"},
    {"fx_filter_cutoff", "FxFilterCutoff", "FxFilterCutoff"},
    {"fx_filter_resonance", "FxFilterResonance", "FxFilterResonance"},
    {"fx_filter_mix", "FxFilterMix", "FxFilterMix"},
    {"fx_dist_drive", "FxDistDrive", "FxDistDrive"},
    {"fx_dist_tone", "FxDistTone", "FxDistTone"},
    {"fx_dist_mix", "FxDistMix", "FxDistMix"},
    {"fx_chorus_rate", "FxChorusRate", "FxChorusRate"},
    {"fx_chorus_depth", "FxChorusDepth", "FxChorusDepth"},
    {"fx_chorus_mix", "FxChorusMix", "FxChorusMix"},
    {"fx_flanger_rate", "FxFlangerRate", "FxFlangerRate"},
    {"fx_flanger_depth", "FxFlangerDepth", "FxFlangerDepth"},
    {"fx_flanger_feedback", "FxFlangerFeedback", "FxFlangerFeedback"},
    {"fx_flanger_mix", "FxFlangerMix", "FxFlangerMix"},
    {"fx_delay_time", "FxDelayTime", "FxDelayTime"},
    {"fx_delay_feedback", "FxDelayFeedback", "FxDelayFeedback"},
    {"fx_delay_mix", "FxDelayMix", "FxDelayMix"},
    {"fx_reverb_size", "FxReverbSize", "FxReverbSize"},
    {"fx_reverb_damp", "FxReverbDamp", "FxReverbDamp"},
    {"fx_reverb_mix", "FxReverbMix", "FxReverbMix"},
    {"fx_eq_low_gain", "FxEqLowGain", "FxEqLowGain"},
    {"fx_eq_mid_freq", "FxEqMidFreq", "FxEqMidFreq"},
    {"fx_eq_mid_gain", "FxEqMidGain", "FxEqMidGain"},
    {"fx_eq_high_gain", "FxEqHighGain", "FxEqHighGain"},
}};

// The modulation panels' own spelled-out labels, in target order.
inline constexpr std::array<std::string_view, mod_target_count> mod_target_editor_labels{
    "Off",
    "Pitch",
    "Pan",
    "Amp",
    "Filter Cutoff",
    "Filter Resonance",
    "Strike Position",
    "Strike Width",
    "Strike Amount",
    "Pluck Amount",
    "Tension",
    "Stiffness",
    "Damping",
    "Weight",
    "Scan Rate",
    "Drive Rate",
    "Drive Position",
    "Drive Depth",
    "Bow Pressure",
    "Bow Speed",
    "FX Filter Cutoff",
    "FX Filter Resonance",
    "FX Filter Mix",
    "FX Distortion Drive",
    "FX Distortion Tone",
    "FX Distortion Mix",
    "FX Chorus Rate",
    "FX Chorus Depth",
    "FX Chorus Mix",
    "FX Flanger Rate",
    "FX Flanger Depth",
    "FX Flanger Feedback",
    "FX Flanger Mix",
    "FX Delay Time",
    "FX Delay Feedback",
    "FX Delay Mix",
    "FX Reverb Size",
    "FX Reverb Damp",
    "FX Reverb Mix",
    "FX EQ Low Gain",
    "FX EQ Mid Freq",
    "FX EQ Mid Gain",
    "FX EQ High Gain",
};

// One comparison is enough because the effect targets form an unbroken tail of the enum: BowSpeed
// (19) gives false, FxFilterCutoff (20) and all after it give true.
constexpr bool is_fx_target(ModTarget target) {
    return target >= ModTarget::FxFilterCutoff;
}

constexpr std::string_view mod_target_editor_label(std::int64_t index) {
    // The sign is tested before the cast to unsigned, and the upper bound is exclusive: 42 gives
    // "FX EQ High Gain", while -1 and 43 both give "Off".
    return index >= 0 && static_cast<std::uint64_t>(index) < mod_target_count
               ? mod_target_editor_labels[static_cast<std::size_t>(index)]
               : mod_target_editor_labels[0];
}

// Lets templates find a table from the enum type alone; without its specialisation an enum could
// not be passed to new_choice_param by value.
template <> struct ChoiceTraits<ModSource> {
    static constexpr ChoiceTable table{mod_source_entries};
};
template <> struct ChoiceTraits<ModVia> { static constexpr ChoiceTable table{mod_via_entries}; };
template <> struct ChoiceTraits<ModTarget> {
    static constexpr ChoiceTable table{mod_target_entries};
};

} // namespace tamsel
