#pragma once

#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/params/fx_settings.hpp"
#include "tamsel/src/params/mod_choices.hpp"
#include "tamsel/src/params/mod_slot_params.hpp"
#include "tamsel/src/params/sound_param_table.hpp"

#include <array>
#include <cstdint>

namespace tamsel {

// One route of a preset. Active when its target is not none; the record holds no via, flip or
// bypass.
struct PresetRoute {
    std::uint8_t source = 0; // ModSource index
    std::uint8_t target = 0; // ModTarget index, 0 for none
    float amount = 0.0f;

    constexpr bool active() const { return target != 0; }
    friend bool operator==(const PresetRoute&, const PresetRoute&) = default;
};

constexpr PresetRoute preset_route(ModSource source, ModTarget target, float amount) {
    return {static_cast<std::uint8_t>(source), static_cast<std::uint8_t>(target), amount};
}

using PresetRoutes = std::array<PresetRoute, mod_slot_count>;

// One complete sound as plain values: floats in their parameters' plain units, choices as
// indices into their tables, one field per preset row of the sound parameter table. The member
// initialisers are the Init preset, routes and all.
struct PresetRecord {
    PresetRoutes routes{{
        preset_route(ModSource::Env1, ModTarget::Amp, 1.0f),
        preset_route(ModSource::Lfo1, ModTarget::None, 0.0f),
        preset_route(ModSource::Velocity, ModTarget::None, 0.0f),
        preset_route(ModSource::ModWheel, ModTarget::None, 0.0f),
        preset_route(ModSource::Env2, ModTarget::None, 0.0f),
        preset_route(ModSource::Lfo1, ModTarget::None, 0.0f),
        preset_route(ModSource::Lfo2, ModTarget::None, 0.0f),
        preset_route(ModSource::Velocity, ModTarget::None, 0.0f),
    }};

#define VORLANE_PRESET_FIELD(key, kind, args)                                                      \
    VORLANE_PRESET_FIELD_TYPE_##kind key =                                                         \
        static_cast<VORLANE_PRESET_FIELD_TYPE_##kind>(VORLANE_FIRST_ARG args);
#define VORLANE_PRESET_RECORD_FIELD(member, key, name, kind, args, group, section, position)       \
    VORLANE_IF_IN_PRESETS(section, VORLANE_PRESET_FIELD(key, kind, args))
#define VORLANE_NESTED_RECORD_FIELD(key, parameter, kind, args, position)                          \
    VORLANE_PRESET_FIELD(key, kind, args)
    VORLANE_SOUND_PARAMS(VORLANE_PRESET_RECORD_FIELD, VORLANE_NO_ROW)
    VORLANE_NESTED_SOUND_FIELDS(VORLANE_NESTED_RECORD_FIELD)
#undef VORLANE_NESTED_RECORD_FIELD
#undef VORLANE_PRESET_RECORD_FIELD
#undef VORLANE_PRESET_FIELD

    FxSettings fx{};

    friend bool operator==(const PresetRecord&, const PresetRecord&) = default;
};

inline constexpr PresetRecord init_preset_record{};

} // namespace tamsel
