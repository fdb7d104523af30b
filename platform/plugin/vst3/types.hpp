/*
 * Gives the scalar types and constants the VST3 interfaces share. The names are plain aliases, so
 * the compiler does not stop a UnitId from being passed where a BusType or ProgramListId is meant.
 */
#pragma once

#include "platform/plugin/vst3/base.hpp"

namespace platform::plugin::vst3 {

using ParamId = std::uint32_t;
using ParamValue = double; // normalised 0..1
using SampleRate = double;
using TSamples = std::int64_t;
using TQuarterNotes = double;
using Sample32 = float;
using Sample64 = double;
using UnitId = std::int32_t;
using ProgramListId = std::int32_t;
using MediaType = std::int32_t;
using BusDirection = std::int32_t;
using BusType = std::int32_t;
using IoMode = std::int32_t;
using SpeakerArrangement = std::uint64_t;
using CtrlNumber = std::int16_t;

inline constexpr MediaType media_audio = 0;
inline constexpr MediaType media_event = 1;
inline constexpr BusDirection bus_input = 0;
inline constexpr BusDirection bus_output = 1;
inline constexpr BusType bus_main = 0;
inline constexpr BusType bus_aux = 1;
inline constexpr IoMode io_simple = 0;
inline constexpr IoMode io_advanced = 1;
inline constexpr IoMode io_offline_processing = 2;

// Each speaker is one bit and an arrangement is their union: stereo is 0x3, while mono is the
// separate speaker_m bit, 0x80000, and not the left speaker alone.
inline constexpr SpeakerArrangement speaker_l = 1u << 0;
inline constexpr SpeakerArrangement speaker_r = 1u << 1;
inline constexpr SpeakerArrangement speaker_m = 1u << 19;
inline constexpr SpeakerArrangement arrangement_empty = 0;
inline constexpr SpeakerArrangement arrangement_mono = speaker_m;
inline constexpr SpeakerArrangement arrangement_stereo = speaker_l | speaker_r;

inline constexpr UnitId root_unit_id = 0;
// Negative, so it can't be mistaken for the root unit, whose id is 0.
inline constexpr UnitId no_parent_unit_id = -1;
inline constexpr ProgramListId no_program_list_id = -1;

} // namespace platform::plugin::vst3
