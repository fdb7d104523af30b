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

enum class PresetSection : std::uint8_t { ChainKeys, FilterKeys, VoiceKeys };

// A key of one of the sections and its place in the record's apply order.
struct SectionKey {
    PresetSection section;
    int position;
    RecordKey key;
};

#define VORLANE_RECORD_KEY_Linear(key, args) float_key(#key, &PresetRecord::key)
#define VORLANE_RECORD_KEY_Hz(key, args) float_key(#key, &PresetRecord::key)
#define VORLANE_RECORD_KEY_Gain(key, args) float_key(#key, &PresetRecord::key)
#define VORLANE_RECORD_KEY_Choice(key, args)                                                       \
    choice_key<VORLANE_CHOICE_TYPE(args)>(#key, &PresetRecord::key)
#define VORLANE_SECTION_KEY(member, key, name, kind, args, group, section, position)               \
    VORLANE_IF_IN_PRESETS(                                                                         \
        section,                                                                                   \
        SectionKey{PresetSection::section, position, VORLANE_RECORD_KEY_##kind(key, args)}, )
inline constexpr SectionKey section_keys[] = {
    VORLANE_SOUND_PARAMS(VORLANE_SECTION_KEY, VORLANE_NO_ROW)};
#undef VORLANE_SECTION_KEY
#undef VORLANE_RECORD_KEY_Choice
#undef VORLANE_RECORD_KEY_Gain
#undef VORLANE_RECORD_KEY_Hz
#undef VORLANE_RECORD_KEY_Linear

// One section's keys in apply order.
template <PresetSection section> consteval auto keys_of_section() {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const SectionKey& k : section_keys) {
            n += k.section == section ? 1 : 0;
        }
        return n;
    }();
    std::array<RecordKey, count> keys{};
    std::size_t next = 0;
    for (int position = 0; next < count; ++position) {
        for (const SectionKey& k : section_keys) {
            if (k.section == section && k.position == position) {
                keys[next++] = k.key;
            }
        }
    }
    return keys;
}

// strike_pos .. drive_shape.
inline constexpr auto chain_keys = keys_of_section<PresetSection::ChainKeys>();
inline constexpr auto filter_keys = keys_of_section<PresetSection::FilterKeys>();
// detune .. bow_speed.
inline constexpr auto voice_keys = keys_of_section<PresetSection::VoiceKeys>();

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
