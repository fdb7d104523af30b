#pragma once

// Every top-level parameter of the instrument, declared once, in the order hosts and saved states
// list them. The parameter record's members and their construction, the parameter list, the
// change groups, the preset record's fields, the preset text's keys and the defaults the audio
// path starts from are all built from these rows: adding a parameter is one row.
//
// P(member, preset_key, "Name", Kind, (args), group, preset_section, preset_position)
//   Kind (args)     Linear (default, min, max)                 plain float, 20 ms smoothing
//                   Hz (default, range, decimals, smoothing_ms)
//                   Choice (default enumerator)                FixedChoice: not automatable
//                   Gain (default dB, max dB)                  a linear gain shown in dB
//                   Custom (type, construction)                no default or preset field
//   group           the change group whose per-sample rebuild reads it; EveryGroup for a value
//                   read per block or per note
//   preset_section  ChainKeys, FilterKeys or VoiceKeys: the preset text section holding its key;
//                   NotInPresets when a preset does not hold it
//   preset_position its place in the order a preset's fields are applied (0-based, shared with
//                   VORLANE_NESTED_SOUND_FIELDS)
// S(member, Type, (construction), entries, "id_prefix_", "Group name", group): a nested set,
//   listed by entries(set) under the prefix; group as above for all its parameters.

#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/params/envelope_params.hpp"
#include "tamsel/src/params/factory_preset_choice.hpp"

#include <cstdint>
#include <iterator>
#include <type_traits>

// clang-format off
#define VORLANE_SOUND_PARAMS(P, S)                                                                  \
    P(preset, preset, "Preset", FixedChoice, (FactoryPresetChoice::Init), EveryGroup, NotInPresets, -1) \
    P(strike_pos, strike_pos, "Strike Position", Linear, (0.25f, 0.0f, 1.0f), VoiceGroup, ChainKeys, 0) \
    P(strike_width, strike_width, "Strike Width", Linear, (0.2f, 0.05f, 1.0f), VoiceGroup, ChainKeys, 1) \
    P(strike_amount, strike_amount, "Strike Amount", Linear, (0.8f, 0.0f, 2.0f), EveryGroup, ChainKeys, 2) \
    P(pluck_amount, pluck_amount, "Pluck Amount", Linear, (0.0f, 0.0f, 2.0f), EveryGroup, ChainKeys, 3) \
    P(strike_shape, strike_shape, "Strike Shape", Choice, (StrikeShape::Hann), EveryGroup, ChainKeys, 4) \
    P(bow_pressure, bow_pressure, "Bow Pressure", Linear, (0.0f, 0.0f, 1.0f), VoiceGroup, VoiceKeys, 53) \
    P(bow_speed, bow_speed, "Bow Speed", Linear, (0.5f, 0.0f, 1.0f), VoiceGroup, VoiceKeys, 54) \
    P(stiffness, stiffness, "Stiffness", Linear, (0.45f, 0.0f, 1.0f), ChainGroup, ChainKeys, 5) \
    P(stiffness_slope, stiffness_slope, "Stiffness Slope", Linear, (0.0f, -1.0f, 1.0f), ChainGroup, ChainKeys, 6) \
    P(tension, tension, "Tension", Linear, (0.2f, 0.0f, 1.0f), ChainGroup, ChainKeys, 7) \
    P(tension_slope, tension_slope, "Tension Slope", Linear, (0.0f, -1.0f, 1.0f), ChainGroup, ChainKeys, 8) \
    P(damping, damping, "Damping", Linear, (0.1f, 0.0f, 1.0f), ChainGroup, ChainKeys, 9) \
    P(damping_slope, damping_slope, "Damping Slope", Linear, (0.0f, -1.0f, 1.0f), ChainGroup, ChainKeys, 10) \
    P(damping_highs, damping_highs, "Damping Highs", Linear, (0.0f, 0.0f, 1.0f), ChainGroup, VoiceKeys, 52) \
    P(weight, weight, "Weight", Linear, (0.5f, 0.0f, 1.0f), ChainGroup, ChainKeys, 11) \
    P(weight_slope, weight_slope, "Weight Slope", Linear, (0.0f, -1.0f, 1.0f), ChainGroup, ChainKeys, 12) \
    P(stiffness_scatter, stiffness_scatter, "Stiffness Scatter", Linear, (0.0f, 0.0f, 1.0f), ChainGroup, ChainKeys, 13) \
    P(tension_scatter, tension_scatter, "Tension Scatter", Linear, (0.0f, 0.0f, 1.0f), ChainGroup, ChainKeys, 14) \
    P(weight_scatter, weight_scatter, "Weight Scatter", Linear, (0.0f, 0.0f, 1.0f), ChainGroup, ChainKeys, 15) \
    P(damping_scatter, damping_scatter, "Damping Scatter", Linear, (0.0f, 0.0f, 1.0f), ChainGroup, ChainKeys, 16) \
    P(retrigger, retrigger, "Chain Retrigger", Choice, (RetriggerMode::Reset), EveryGroup, ChainKeys, 17) \
    P(boundary, boundary, "Boundary", Choice, (Boundary::Ring), ChainGroup, VoiceKeys, 47) \
    P(hardening, hardening, "Hardening", Linear, (0.0f, 0.0f, 1.0f), ChainGroup, VoiceKeys, 49) \
    P(octave_mix, octave_mix, "Octave Mix", Linear, (0.0f, 0.0f, 1.0f), VoiceGroup, VoiceKeys, 41) \
    P(scan_rate, scan_rate, "Scan Rate", Hz, (1500.0f, FloatRange::skewed(0.05f, 5000.0f, 0.25f), 0, 50.0f), ChainGroup, ChainKeys, 18) \
    P(drive_rate, drive_rate, "Drive Rate", Hz, (1.5f, FloatRange::skewed(0.05f, 20.0f, FloatRange::skew_factor(-1.5f)), 2, 20.0f), VoiceGroup, ChainKeys, 19) \
    P(drive_depth, drive_depth, "Drive Depth", Linear, (0.25f, 0.0f, 1.0f), VoiceGroup, ChainKeys, 20) \
    P(drive_pos, drive_pos, "Drive Position", Linear, (0.7f, 0.0f, 1.0f), ChainGroup, ChainKeys, 21) \
    P(drive_width, drive_width, "Drive Width", Linear, (0.25f, 0.05f, 1.0f), ChainGroup, ChainKeys, 22) \
    P(drive_shape, drive_shape, "Drive Shape", Choice, (LfoShape::Sine), VoiceGroup, ChainKeys, 23) \
    P(sidechain_input, sidechain_input, "Sidechain Input", Linear, (0.0f, 0.0f, 1.0f), VoiceGroup, VoiceKeys, 48) \
    P(scan_path, scan_path, "Scan Path", Choice, (ScanPath::Ring), EveryGroup, VoiceKeys, 50) \
    P(scan_stride, scan_stride, "Scan Stride", Choice, (ScanStride::X1), EveryGroup, VoiceKeys, 51) \
    P(drive_sync, drive_sync, "Drive Sync", Choice, (SyncDivision::Off), EveryGroup, VoiceKeys, 44) \
    P(lfo_start, lfo_start, "LFO Start Phase", Choice, (LfoStartPhase::Random), EveryGroup, VoiceKeys, 45) \
    P(filter_mode, filter_mode, "Filter Mode", Choice, (FilterMode::Lowpass), FilterGroup, FilterKeys, 28) \
    P(filter_cutoff, filter_cutoff, "Filter Cutoff", Hz, (8000.0f, FloatRange::skewed(40.0f, 18000.0f, FloatRange::skew_factor(-1.5f)), 0, 20.0f), FilterGroup, FilterKeys, 29) \
    P(filter_resonance, filter_resonance, "Filter Resonance", Linear, (0.1f, 0.0f, 1.0f), FilterGroup, FilterKeys, 30) \
    P(filter_key_track, filter_key_track, "Filter Key Track", Linear, (0.0f, 0.0f, 1.0f), FilterGroup, FilterKeys, 31) \
    S(env1, EnvelopeParams, (new_envelope_params("Env 1", env1_defaults)), envelope_param_entries, "env1_", "Env 1", EnvelopeGroup) \
    S(env2, EnvelopeParams, (new_envelope_params("Env 2", env2_defaults)), envelope_param_entries, "env2_", "Env 2", EnvelopeGroup) \
    S(lfo1, LfoParams, (lfo_with_delay(lfo_with_sync(new_lfo_params("LFO 1", lfo1_default_rate, lfo1_default_shape)))), lfo_param_entries, "lfo1_", "LFO 1", LfoGroup) \
    S(lfo2, LfoParams, (lfo_with_delay(lfo_with_sync(new_lfo_params("LFO 2", lfo2_default_rate, lfo2_default_shape)))), lfo_param_entries, "lfo2_", "LFO 2", LfoGroup) \
    S(mod_matrix, ModMatrixParams, (new_mod_matrix_params()), collect_route_param_entries, "mod_", "Mod matrix", RouteGroup) \
    P(bend_range, bend_range, "Bend Range", Custom, (IntParameter, new_bend_range_param()), EveryGroup, NotInPresets, -1) \
    S(vel, VelocityParams, (new_velocity_params(1.0f)), velocity_param_entries, "vel_", "Velocity", EveryGroup) \
    S(fx, FxParams, (new_fx_params(default_fx_settings)), fx_param_entries, "fx_", "Effects", EffectGroups) \
    P(detune, detune, "Detune", Linear, (0.4f, 0.0f, 1.0f), VoiceGroup, VoiceKeys, 40) \
    P(gain, gain_db, "Gain", Gain, (-12.0f, 0.0f), GainGroup, VoiceKeys, 42) \
    P(stereo_width, stereo_width, "Stereo Width", Linear, (0.0f, 0.0f, 1.0f), VoiceGroup, VoiceKeys, 46) \
    P(level_comp, level_comp, "Level Compensation", Linear, (1.0f, 0.0f, 1.0f), ChainGroup, VoiceKeys, 43)

// F(preset_key, parameter, Kind, (default), preset_position): a preset field held by a nested set.
// Kind is Number or Choice.
#define VORLANE_NESTED_SOUND_FIELDS(F)                                                              \
    F(env1_attack, env1.attack, Number, (env1_defaults.attack), 24)                                 \
    F(env1_decay, env1.decay, Number, (env1_defaults.decay), 25)                                    \
    F(env1_sustain, env1.sustain, Number, (env1_defaults.sustain), 26)                              \
    F(env1_release, env1.release, Number, (env1_defaults.release), 27)                              \
    F(env2_attack, env2.attack, Number, (env2_defaults.attack), 32)                                 \
    F(env2_decay, env2.decay, Number, (env2_defaults.decay), 33)                                    \
    F(env2_sustain, env2.sustain, Number, (env2_defaults.sustain), 34)                              \
    F(env2_release, env2.release, Number, (env2_defaults.release), 35)                              \
    F(lfo1_rate, lfo1.rate, Number, (lfo1_default_rate), 36)                                        \
    F(lfo1_shape, lfo1.shape, Choice, (lfo1_default_shape), 37)                                     \
    F(lfo2_rate, lfo2.rate, Number, (lfo2_default_rate), 38)                                        \
    F(lfo2_shape, lfo2.shape, Choice, (lfo2_default_shape), 39)                                     \
    F(lfo1_sync, lfo1.sync, Choice, (SyncDivision::Off), 55)                                        \
    F(lfo2_sync, lfo2.sync, Choice, (SyncDivision::Off), 56)                                        \
    F(lfo1_delay, lfo1.delay, Number, (0.0f), 57)                                                   \
    F(lfo2_delay, lfo2.delay, Number, (0.0f), 58)
// clang-format on

// Helpers for the rows' consumers.
#define VORLANE_FIRST_ARG(first, ...) first
#define VORLANE_UNPAREN(...) __VA_ARGS__
#define VORLANE_CALL(macro, ...) macro(__VA_ARGS__)
#define VORLANE_NO_ROW(...)
// A choice row's enumeration.
#define VORLANE_CHOICE_TYPE(args) std::remove_cvref_t<decltype(VORLANE_FIRST_ARG args)>

// The code only for rows a preset holds.
#define VORLANE_IF_IN_PRESETS(section, ...) VORLANE_IF_IN_PRESETS_##section(__VA_ARGS__)
#define VORLANE_IF_IN_PRESETS_ChainKeys(...) __VA_ARGS__
#define VORLANE_IF_IN_PRESETS_FilterKeys(...) __VA_ARGS__
#define VORLANE_IF_IN_PRESETS_VoiceKeys(...) __VA_ARGS__
#define VORLANE_IF_IN_PRESETS_NotInPresets(...)

// The default of a row's kind; Custom rows have none.
#define VORLANE_IF_DEFAULTED(kind, ...) VORLANE_IF_DEFAULTED_##kind(__VA_ARGS__)
#define VORLANE_IF_DEFAULTED_Linear(...) __VA_ARGS__
#define VORLANE_IF_DEFAULTED_Hz(...) __VA_ARGS__
#define VORLANE_IF_DEFAULTED_Choice(...) __VA_ARGS__
#define VORLANE_IF_DEFAULTED_FixedChoice(...) __VA_ARGS__
#define VORLANE_IF_DEFAULTED_Gain(...) __VA_ARGS__
#define VORLANE_IF_DEFAULTED_Custom(...)

// A preset field's type: plain floats, choices as their table index.
#define VORLANE_PRESET_FIELD_TYPE_Linear float
#define VORLANE_PRESET_FIELD_TYPE_Hz float
#define VORLANE_PRESET_FIELD_TYPE_Gain float
#define VORLANE_PRESET_FIELD_TYPE_Number float
#define VORLANE_PRESET_FIELD_TYPE_Choice std::uint8_t
#define VORLANE_PRESET_FIELD_TYPE_FixedChoice std::uint8_t

namespace tamsel {

inline constexpr EnvelopeDefaults env1_defaults{0.01f, 0.4f, 0.6f, 0.6f};
inline constexpr EnvelopeDefaults env2_defaults{0.005f, 0.2f, 0.0f, 0.2f};
inline constexpr float lfo1_default_rate = 0.5f;
inline constexpr LfoShape lfo1_default_shape = LfoShape::Sine;
inline constexpr float lfo2_default_rate = 2.0f;
inline constexpr LfoShape lfo2_default_shape = LfoShape::Triangle;

// Each defaulted row's default by its preset key: plain units, choices as enumerators, the gain
// in dB.
namespace sound_defaults {
#define VORLANE_DEFAULT_CONSTANT(member, key, name, kind, args, group, section, position)          \
    VORLANE_IF_DEFAULTED(kind, inline constexpr auto key = VORLANE_FIRST_ARG args;)
VORLANE_SOUND_PARAMS(VORLANE_DEFAULT_CONSTANT, VORLANE_NO_ROW)
#undef VORLANE_DEFAULT_CONSTANT
} // namespace sound_defaults

// Every preset position in row order, each of 0 .. sound_field_count - 1 exactly once.
#define VORLANE_PARAM_POSITION(member, key, name, kind, args, group, section, position)            \
    VORLANE_IF_IN_PRESETS(section, position, )
#define VORLANE_NESTED_POSITION(key, parameter, kind, args, position) position,
inline constexpr int sound_field_positions[] = {VORLANE_SOUND_PARAMS(
    VORLANE_PARAM_POSITION, VORLANE_NO_ROW) VORLANE_NESTED_SOUND_FIELDS(VORLANE_NESTED_POSITION)};
#undef VORLANE_NESTED_POSITION
#undef VORLANE_PARAM_POSITION
inline constexpr int sound_field_count = static_cast<int>(std::size(sound_field_positions));

consteval bool positions_cover_each_field_once() {
    for (int wanted = 0; wanted < sound_field_count; ++wanted) {
        int seen = 0;
        for (const int position : sound_field_positions) {
            seen += position == wanted ? 1 : 0;
        }
        if (seen != 1) {
            return false;
        }
    }
    return true;
}
static_assert(positions_cover_each_field_once(), "preset positions must be 0..n-1, once each");

} // namespace tamsel
