/*
 * Judges one measured preset of a bank against the limits in the header and words each miss for a
 * report. shortfalls takes figures measured beforehand, lets the category decide which pitch and
 * velocity checks apply, and compares loudness and likeness with the rest of the bank. The median
 * is passed in, so a caller can work it out once with median_loudness before going through the
 * entries. Nothing here renders audio or keeps state between calls.
 */
#include "tools/sound_analysis/bank_targets.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace vorlane::analysis {
namespace {

using tamsel::PresetCategory;

// Takes one double per pattern, so integers such as a key or an octave arrive converted and need a
// floating conversion like %.0f. Text beyond 95 characters is cut off.
std::string format(const char* pattern, double value) {
    std::array<char, 96> text{};
    std::snprintf(text.data(), text.size(), pattern, value);
    return text.data();
}

} // namespace

bool is_specified_preset(std::uint8_t index) {
    return index == 0 || index == 1 || index == 73 || index == 83;
}

bool is_tonal(PresetCategory category) {
    return category != PresetCategory::Percussion && category != PresetCategory::Fx &&
           category != PresetCategory::Init;
}

bool answers_velocity(PresetCategory category) {
    switch (category) {
    case PresetCategory::Bass:
    case PresetCategory::Keys:
    case PresetCategory::Pluck:
    case PresetCategory::Bell:
    case PresetCategory::Percussion:
        return true;
    default:
        return false;
    }
}

// Both keys are among kPitchKeys, which measure_preset needs of its home_key: it fills the
// home-note figures only when its pitch loop reaches that key.
int home_key(PresetCategory category) {
    return category == PresetCategory::Bass ? 48 : 60;
}

float median_loudness(const std::vector<BankEntry>& bank) {
    std::vector<float> values;
    for (const BankEntry& e : bank) {
        values.push_back(e.figures.loudness_lufs);
    }
    if (values.empty()) {
        return 0.0f;
    }
    std::sort(values.begin(), values.end());
    // An even count takes the upper of the two middle values: -20, -18, -16 and -14 give -16.
    return values[values.size() / 2];
}

// Ties go to the lower index. With no other entry at a finite distance the result stays {i,
// INFINITY}, which shortfalls recognises by the index.
std::pair<std::size_t, float> nearest_preset(const std::vector<BankEntry>& bank, std::size_t i) {
    std::pair<std::size_t, float> nearest{i, INFINITY};
    for (std::size_t j = 0; j < bank.size(); ++j) {
        const float d = sound_distance(bank[i].figures, bank[j].figures);
        if (j != i && d < nearest.second) {
            nearest = {j, d};
        }
    }
    return nearest;
}

std::vector<std::string> shortfalls(const std::vector<BankEntry>& bank, std::size_t i,
                                    float median_lufs) {
    const BankEntry& e = bank[i];
    const PresetFigures& f = e.figures;
    std::vector<std::string> misses;
    if (!f.finite) {
        misses.push_back("non-finite output");
    }
    if (is_tonal(e.category)) {
        for (const KeyPitch& p : f.pitch) {
            if (!p.in_tune()) {
                misses.push_back(format("key %.0f off", p.key) + format(" (f0 %.1f Hz", p.f0_hz) +
                                 format(", %+.0f c", p.cents) + format(", octave %+.0f", p.octave) +
                                 format(", strongest %+.0f c)", p.strongest_cents));
            }
        }
        if (f.fixed_db > kFixedPartialCeiling) {
            misses.push_back(format("fixed partial %.0f Hz", f.fixed_hz) +
                             format(" at %.0f dB", f.fixed_db));
        }
    }
    // A miss needs both to fall short: 4 LU of gain with 0.7 octaves of brightening passes.
    if (answers_velocity(e.category) && f.velocity_gain_lu() < 6.0f &&
        f.velocity_brightening() < 0.5f) {
        misses.push_back(format("velocity 0.1 to 1 only %+.1f LU", f.velocity_gain_lu()) +
                         format(", %+.2f oct", f.velocity_brightening()));
    }
    if (f.velocity_lufs[1] < f.velocity_lufs[0] - 0.5f ||
        f.velocity_lufs[2] < f.velocity_lufs[1] - 0.5f) {
        misses.push_back("quieter at a higher velocity");
    }
    if (f.worst_chord_peak(8) >= kChordCeiling) {
        misses.push_back(format("8-note chord peaks at %.2f", f.worst_chord_peak(8)));
    }
    if (std::fabs(f.loudness_lufs - median_lufs) > kLoudnessBand) {
        misses.push_back(
            format("loudness %+.1f LU from the median", f.loudness_lufs - median_lufs));
    }
    if (f.sub_audio_db > kSubAudioCeiling) {
        misses.push_back(format("below 20 Hz at %.0f dB", f.sub_audio_db));
    }
    // Unmeasured alias figures stay at 0 dB, above both ceilings, so without the flag they would
    // count as misses.
    if (f.aliasing_measured &&
        (f.alias96_db > kAlias96Ceiling || f.alias108_db > kAlias108Ceiling)) {
        misses.push_back(format("folded back %.1f dB at key 96", f.alias96_db) +
                         format(", %.1f dB at 108", f.alias108_db));
    }
    if (const auto [j, d] = nearest_preset(bank, i); j != i && d < kAlikeDistance) {
        misses.push_back("alike " + bank[j].name + format(" (%.2f)", d));
    }
    return misses;
}

} // namespace vorlane::analysis
