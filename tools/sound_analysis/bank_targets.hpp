#pragma once

#include "tamsel/src/presets/preset_category.hpp"
#include "tools/sound_analysis/preset_figures.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vorlane::analysis {

struct BankEntry {
    std::uint8_t index = 0;
    std::string name;
    tamsel::PresetCategory category = tamsel::PresetCategory::Init;
    PresetFigures figures;
};

// Sounds closer than this (sound_distance) count as alike.
inline constexpr float kAlikeDistance = 1.0f;
inline constexpr float kChordCeiling = 0.891f; // -1 dBFS
inline constexpr float kLoudnessBand = 4.0f;   // LU either side of the bank's median
inline constexpr float kSubAudioCeiling = -30.0f;
inline constexpr float kFixedPartialCeiling = -30.0f;
// Energy folded back past half the rate at keys 96 and 108, where measured.
inline constexpr float kAlias96Ceiling = -40.0f;
inline constexpr float kAlias108Ceiling = -30.0f;

// Rows whose values are given, not designed: reported, never judged.
bool is_specified_preset(std::uint8_t index);
bool is_tonal(tamsel::PresetCategory category);
// Struck, plucked and hit sounds, which must answer a harder key.
bool answers_velocity(tamsel::PresetCategory category);
// Basses are played and judged an octave below the others.
int home_key(tamsel::PresetCategory category);

float median_loudness(const std::vector<BankEntry>& bank);
// The preset nearest to bank[i] and its distance.
std::pair<std::size_t, float> nearest_preset(const std::vector<BankEntry>& bank, std::size_t i);

// The targets the entry misses, one short text each; empty when it meets them all.
std::vector<std::string> shortfalls(const std::vector<BankEntry>& bank, std::size_t i,
                                    float median_lufs);

} // namespace vorlane::analysis
