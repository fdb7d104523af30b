#pragma once

#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/params/fx_settings.hpp"
#include "tamsel/src/params/mod_choices.hpp"
#include "tamsel/src/params/mod_slot_params.hpp"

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
// indices into their tables. The member initialisers are the Init preset, routes and all; the
// sound fields stand in the order applying emits them.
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

    float strike_pos = 0.25f;
    float strike_width = 0.2f;
    float strike_amount = 0.8f;
    float pluck_amount = 0.0f;
    std::uint8_t strike_shape = 0; // StrikeShape
    float stiffness = 0.45f;
    float stiffness_slope = 0.0f;
    float tension = 0.2f;
    float tension_slope = 0.0f;
    float damping = 0.1f;
    float damping_slope = 0.0f;
    float weight = 0.5f;
    float weight_slope = 0.0f;
    float stiffness_scatter = 0.0f;
    float tension_scatter = 0.0f;
    float weight_scatter = 0.0f;
    float damping_scatter = 0.0f;
    std::uint8_t retrigger = 0; // RetriggerMode
    float scan_rate = 1500.0f;
    float drive_rate = 1.5f;
    float drive_depth = 0.25f;
    float drive_pos = 0.7f;
    float drive_width = 0.25f;
    std::uint8_t drive_shape = 0; // LfoShape
    float env1_attack = 0.01f;
    float env1_decay = 0.4f;
    float env1_sustain = 0.6f;
    float env1_release = 0.6f;
    std::uint8_t filter_mode = 0; // FilterMode
    float filter_cutoff = 8000.0f;
    float filter_resonance = 0.1f;
    float filter_key_track = 0.0f;
    float env2_attack = 0.005f;
    float env2_decay = 0.2f;
    float env2_sustain = 0.0f;
    float env2_release = 0.2f;
    float lfo1_rate = 0.5f;
    std::uint8_t lfo1_shape = 0; // LfoShape
    float lfo2_rate = 2.0f;
    std::uint8_t lfo2_shape = 1; // LfoShape
    float detune = 0.4f;
    float octave_mix = 0.0f;
    float gain_db = -12.0f;
    float level_comp = 1.0f;
    std::uint8_t drive_sync = 0; // SyncDivision
    std::uint8_t lfo_start = 0;  // LfoStartPhase
    float stereo_width = 0.0f;
    std::uint8_t boundary = 0; // Boundary
    float sidechain_input = 0.0f;
    float hardening = 0.0f;
    std::uint8_t scan_path = 0;   // ScanPath
    std::uint8_t scan_stride = 0; // ScanStride
    float damping_highs = 0.0f;
    float bow_pressure = 0.0f;
    float bow_speed = 0.5f;
    std::uint8_t lfo1_sync = 0; // SyncDivision
    std::uint8_t lfo2_sync = 0; // SyncDivision
    float lfo1_delay = 0.0f;
    float lfo2_delay = 0.0f;

    FxSettings fx{};

    friend bool operator==(const PresetRecord&, const PresetRecord&) = default;
};

inline constexpr PresetRecord init_preset_record{};

} // namespace tamsel
