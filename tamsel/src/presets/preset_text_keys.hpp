#pragma once

// The preset text's keys for the record's plain fields, shared by the writer and the reader.

#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/presets/preset_record.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tamsel {

inline constexpr std::string_view preset_text_header = "vorlane-preset v1";

// "lfo" 2 "_rate" gives "lfo2_rate"; "mod" 3 ".src" gives "mod3.src".
inline std::string numbered_key(std::string_view head, int n, std::string_view tail) {
    std::string key(head);
    key += std::to_string(n);
    key += tail;
    return key;
}

// A float field or a choice field, named by its key.
struct RecordKey {
    std::string_view key;
    float PresetRecord::*number = nullptr;
    std::uint8_t PresetRecord::*choice = nullptr;
    ChoiceTable table{std::span<const ChoiceEntry>{}};
};

constexpr RecordKey float_key(std::string_view key, float PresetRecord::*field) {
    return {key, field, nullptr, ChoiceTable{std::span<const ChoiceEntry>{}}};
}

template <class E>
constexpr RecordKey choice_key(std::string_view key, std::uint8_t PresetRecord::*field) {
    return {key, nullptr, field, choice_table<E>()};
}

// strike_pos .. drive_shape.
inline constexpr std::array<RecordKey, 24> chain_keys{{
    float_key("strike_pos", &PresetRecord::strike_pos),
    float_key("strike_width", &PresetRecord::strike_width),
    float_key("strike_amount", &PresetRecord::strike_amount),
    float_key("pluck_amount", &PresetRecord::pluck_amount),
    choice_key<StrikeShape>("strike_shape", &PresetRecord::strike_shape),
    float_key("stiffness", &PresetRecord::stiffness),
    float_key("stiffness_slope", &PresetRecord::stiffness_slope),
    float_key("tension", &PresetRecord::tension),
    float_key("tension_slope", &PresetRecord::tension_slope),
    float_key("damping", &PresetRecord::damping),
    float_key("damping_slope", &PresetRecord::damping_slope),
    float_key("weight", &PresetRecord::weight),
    float_key("weight_slope", &PresetRecord::weight_slope),
    float_key("stiffness_scatter", &PresetRecord::stiffness_scatter),
    float_key("tension_scatter", &PresetRecord::tension_scatter),
    float_key("weight_scatter", &PresetRecord::weight_scatter),
    float_key("damping_scatter", &PresetRecord::damping_scatter),
    choice_key<RetriggerMode>("retrigger", &PresetRecord::retrigger),
    float_key("scan_rate", &PresetRecord::scan_rate),
    float_key("drive_rate", &PresetRecord::drive_rate),
    float_key("drive_depth", &PresetRecord::drive_depth),
    float_key("drive_pos", &PresetRecord::drive_pos),
    float_key("drive_width", &PresetRecord::drive_width),
    choice_key<LfoShape>("drive_shape", &PresetRecord::drive_shape),
}};

inline constexpr std::array<RecordKey, 4> filter_keys{{
    choice_key<FilterMode>("filter_mode", &PresetRecord::filter_mode),
    float_key("filter_cutoff", &PresetRecord::filter_cutoff),
    float_key("filter_resonance", &PresetRecord::filter_resonance),
    float_key("filter_key_track", &PresetRecord::filter_key_track),
}};

// detune .. bow_speed.
inline constexpr std::array<RecordKey, 15> voice_keys{{
    float_key("detune", &PresetRecord::detune),
    float_key("octave_mix", &PresetRecord::octave_mix),
    float_key("gain_db", &PresetRecord::gain_db),
    float_key("level_comp", &PresetRecord::level_comp),
    choice_key<SyncDivision>("drive_sync", &PresetRecord::drive_sync),
    choice_key<LfoStartPhase>("lfo_start", &PresetRecord::lfo_start),
    float_key("stereo_width", &PresetRecord::stereo_width),
    choice_key<Boundary>("boundary", &PresetRecord::boundary),
    float_key("sidechain_input", &PresetRecord::sidechain_input),
    float_key("hardening", &PresetRecord::hardening),
    choice_key<ScanPath>("scan_path", &PresetRecord::scan_path),
    choice_key<ScanStride>("scan_stride", &PresetRecord::scan_stride),
    float_key("damping_highs", &PresetRecord::damping_highs),
    float_key("bow_pressure", &PresetRecord::bow_pressure),
    float_key("bow_speed", &PresetRecord::bow_speed),
}};

struct FxKey {
    std::string_view key;
    float FxSettings::*field;
};

// The effect floats in key order; the filter mode's line goes just before fxfilter_cutoff.
// The first 14 are required when read, the rest default to the default FxSettings.
inline constexpr std::array<FxKey, 32> fx_keys{{
    {"dist_drive", &FxSettings::dist_drive},
    {"dist_tone", &FxSettings::dist_tone},
    {"dist_mix", &FxSettings::dist_mix},
    {"chorus_rate", &FxSettings::chorus_rate},
    {"chorus_depth", &FxSettings::chorus_depth},
    {"chorus_delay", &FxSettings::chorus_delay},
    {"chorus_mix", &FxSettings::chorus_mix},
    {"delay_time", &FxSettings::delay_time},
    {"delay_feedback", &FxSettings::delay_feedback},
    {"delay_mix", &FxSettings::delay_mix},
    {"reverb_size", &FxSettings::reverb_size},
    {"reverb_damp", &FxSettings::reverb_damp},
    {"reverb_width", &FxSettings::reverb_width},
    {"reverb_mix", &FxSettings::reverb_mix},
    {"flanger_rate", &FxSettings::flanger_rate},
    {"flanger_depth", &FxSettings::flanger_depth},
    {"flanger_delay", &FxSettings::flanger_delay},
    {"flanger_feedback", &FxSettings::flanger_feedback},
    {"flanger_mix", &FxSettings::flanger_mix},
    {"fxfilter_cutoff", &FxSettings::fxfilter_cutoff},
    {"fxfilter_res", &FxSettings::fxfilter_res},
    {"fxfilter_mix", &FxSettings::fxfilter_mix},
    {"eq_low_cut", &FxSettings::eq_low_cut},
    {"eq_low_freq", &FxSettings::eq_low_freq},
    {"eq_low_gain", &FxSettings::eq_low_gain},
    {"eq_mid_freq", &FxSettings::eq_mid_freq},
    {"eq_mid_gain", &FxSettings::eq_mid_gain},
    {"eq_mid_q", &FxSettings::eq_mid_q},
    {"eq_high_freq", &FxSettings::eq_high_freq},
    {"eq_high_gain", &FxSettings::eq_high_gain},
    {"eq_high_cut", &FxSettings::eq_high_cut},
    {"eq_mix", &FxSettings::eq_mix},
}};
inline constexpr std::size_t required_fx_key_count = 14;
// Index in fx_keys before which the filter mode stands.
inline constexpr std::size_t fx_filter_mode_position = 19;
inline constexpr std::string_view fx_filter_mode_key = "fxfilter_mode";

} // namespace tamsel
