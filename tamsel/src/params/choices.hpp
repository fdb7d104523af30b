/*
 * Defines the enumerations behind the choice parameters and, for each, the constant table of texts
 * that stands for its values. An enumerator's number is its row in the table, so the two lists
 * must keep the same order. The ChoiceTraits specialisations at the end tie enumeration to table,
 * which is how choice_table, choice_from_index and new_choice_param callers reach the texts from
 * the type alone. Tempo sync has a second parallel array, giving the beats of each division.
 */
#pragma once

#include "tamsel/src/params/choice_table.hpp"

#include <array>
#include <cstdint>

namespace tamsel {

// Enumerators are numbered from 0 in order of writing, and the first is also what
// choice_from_index returns for an index out of range, here Hann.
enum class StrikeShape : std::uint8_t { Hann, Triangle, Ramp, Noise, Square, Bipolar, Pluck };
enum class RetriggerMode : std::uint8_t { Reset, Continue };
enum class Boundary : std::uint8_t { Ring, Fixed };
enum class LfoShape : std::uint8_t { Sine, Triangle, Saw, ReverseSaw, Square, SampleAndHold };
enum class ScanPath : std::uint8_t { Ring, Fold, Interleave, Scramble };
// Value k scans every (2k + 1)-th mass.
enum class ScanStride : std::uint8_t { X1, X3, X5, X7, X9, X11, X13, X15 };
// Three lists run in step with this one: the enumerators, sync_division_entries and
// sync_beats_per_cycle. Off has to stay at 0, because is_tempo_synced treats 0 as unsynced.
enum class SyncDivision : std::uint8_t {
    Off,
    Bars4,
    Bars2,
    Bar,
    Half,
    Quarter,
    QuarterTriplet,
    EighthDotted,
    Eighth,
    EighthTriplet,
    Sixteenth,
    SixteenthTriplet,
    ThirtySecond,
};
enum class LfoStartPhase : std::uint8_t { Random, Reset };
enum class FilterMode : std::uint8_t { Lowpass, Highpass, Bandpass, Notch };

inline constexpr std::array<ChoiceEntry, 7> strike_shape_entries{{
    {"hann", "Hann", "Hann"},
    {"tri", "Triangle", "Triangle"},
    {"ramp", "Ramp", "Ramp"},
    {"noise", "Noise", "Noise"},
    {"square", "Square", "Square"},
    {"bipolar", "Bipolar", "Bipolar"},
    {"pluck", "Pluck", "Pluck"},
}};

inline constexpr std::array<ChoiceEntry, 2> retrigger_mode_entries{{
    {"reset", "Reset", "Reset"},
    {"cont", "Continue", "Continue"},
}};

// An id has to be unique only within its own table: "ring" is also an id in scan_path_entries.
inline constexpr std::array<ChoiceEntry, 2> boundary_entries{{
    {"ring", "Ring", "Ring"},
    {"fixed", "Fixed", "Fixed"},
}};

// The three texts of a row can differ, so a lookup must use the matching find: ReverseSaw is
// "rsaw" to find_id, "Rsaw" to find_name and "ReverseSaw" to find_preset_text.
inline constexpr std::array<ChoiceEntry, 6> lfo_shape_entries{{
    {"sine", "Sine", "Sine"},
    {"tri", "Tri", "Triangle"},
    {"saw", "Saw", "Saw"},
    {"rsaw", "Rsaw", "ReverseSaw"},
    {"sq", "Square", "Square"},
    {"sh", "S&H", "SampleAndHold"},
}};

inline constexpr std::array<ChoiceEntry, 4> scan_path_entries{{
    {"ring", "Ring", "Ring"},
    {"fold", "Fold", "Fold"},
    {"inter", "Interleave", "Interleave"},
    {"scram", "Scramble", "Scramble"},
}};

// The ids are the stride's digits, so a stored state must never read them as indices.
inline constexpr std::array<ChoiceEntry, 8> scan_stride_entries{{
    {"1", "X1", "X1"},
    {"3", "X3", "X3"},
    {"5", "X5", "X5"},
    {"7", "X7", "X7"},
    {"9", "X9", "X9"},
    {"11", "X11", "X11"},
    {"13", "X13", "X13"},
    {"15", "X15", "X15"},
}};

// The ids "4", "2" and "1" are texts and not indices: "4" is row 1, Bars4, with 16 beats per
// cycle. Likewise "1_8d" is row 7, with 0.75 beats.
inline constexpr std::array<ChoiceEntry, 13> sync_division_entries{{
    {"off", "Hz", "Off"},
    {"4", "4/1", "Bars4"},
    {"2", "2/1", "Bars2"},
    {"1", "1/1", "Bar"},
    {"1_2", "1/2", "Half"},
    {"1_4", "1/4", "Quarter"},
    {"1_4t", "1/4T", "QuarterTriplet"},
    {"1_8d", "1/8D", "EighthDotted"},
    {"1_8", "1/8", "Eighth"},
    {"1_8t", "1/8T", "EighthTriplet"},
    {"1_16", "1/16", "Sixteenth"},
    {"1_16t", "1/16T", "SixteenthTriplet"},
    {"1_32", "1/32", "ThirtySecond"},
}};

// Beats of one cycle per sync division; entry 0 is free running and never divided by.
inline constexpr std::array<float, 13> sync_beats_per_cycle{
    0.0f,  16.0f, 8.0f,        4.0f,  2.0f,        1.0f,   0.6666667f,
    0.75f, 0.5f,  0.33333334f, 0.25f, 0.16666667f, 0.125f,
};

// True for the divisions 1..12 that lock a rate or time to the host tempo.
constexpr bool is_tempo_synced(std::int64_t sync_index) {
    // The size is cast to signed so that a negative index compares as negative and fails. Index 12
    // passes, while 0 and 13 do not, which agrees with choice_from_index reading 13 as Off.
    return sync_index >= 1 && sync_index < static_cast<std::int64_t>(sync_beats_per_cycle.size());
}

// Reset is index 1 here but index 0 in RetriggerMode, so an index from one of these tables means
// something else in the other.
inline constexpr std::array<ChoiceEntry, 2> lfo_start_phase_entries{{
    {"rand", "Random", "Random"},
    {"reset", "Reset", "Reset"},
}};

inline constexpr std::array<ChoiceEntry, 4> filter_mode_entries{{
    {"lp", "Lowpass", "Lowpass"},
    {"hp", "Highpass", "Highpass"},
    {"bp", "Bandpass", "Bandpass"},
    {"notch", "Notch", "Notch"},
}};

// The table keeps only a span over the entries, so they must outlive it; the arrays here are
// namespace-scope constants and last for the whole program.
template <> struct ChoiceTraits<StrikeShape> {
    static constexpr ChoiceTable table{strike_shape_entries};
};
template <> struct ChoiceTraits<RetriggerMode> {
    static constexpr ChoiceTable table{retrigger_mode_entries};
};
template <> struct ChoiceTraits<Boundary> { static constexpr ChoiceTable table{boundary_entries}; };
template <> struct ChoiceTraits<LfoShape> {
    static constexpr ChoiceTable table{lfo_shape_entries};
};
template <> struct ChoiceTraits<ScanPath> {
    static constexpr ChoiceTable table{scan_path_entries};
};
template <> struct ChoiceTraits<ScanStride> {
    static constexpr ChoiceTable table{scan_stride_entries};
};
template <> struct ChoiceTraits<SyncDivision> {
    static constexpr ChoiceTable table{sync_division_entries};
};
template <> struct ChoiceTraits<LfoStartPhase> {
    static constexpr ChoiceTable table{lfo_start_phase_entries};
};
template <> struct ChoiceTraits<FilterMode> {
    static constexpr ChoiceTable table{filter_mode_entries};
};

} // namespace tamsel
