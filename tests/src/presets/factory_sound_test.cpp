#include "tamsel/src/params/factory_preset_choice.hpp"
#include "tamsel/src/presets/factory_bank.hpp"
#include "tamsel/src/presets/preset_category.hpp"
#include "tests/src/presets/sound_features.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using testing::kHeld;
using testing::kRate;
using testing::SoundFeatures;

struct Measured {
    std::string name;
    tamsel::PresetCategory category;
    SoundFeatures features;
};

std::size_t nearest_to(const std::vector<Measured>& sounds, std::size_t i) {
    std::size_t nearest = i == 0 ? 1 : 0;
    for (std::size_t j = 0; j < sounds.size(); ++j) {
        if (j != i && testing::feature_distance(sounds[i].features, sounds[j].features) <
                          testing::feature_distance(sounds[i].features, sounds[nearest].features)) {
            nearest = j;
        }
    }
    return nearest;
}

// The sound designer's view of the bank, printed when VORLANE_SOUND_TABLE is set.
void print_feature_table(const std::vector<Measured>& sounds) {
    std::printf("%-3s %-20s %-10s %6s %7s %7s %7s %6s %6s %6s %7s %7s  %s\n", "#", "name", "type",
                "peak", "rms", "loud", "centr", "atk", "@0.5", "end", "rel", "pitch", "nearest");
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const SoundFeatures& f = sounds[i].features;
        const std::string type(tamsel::preset_category_name(sounds[i].category));
        const Measured& nearest = sounds[nearest_to(sounds, i)];
        std::printf("%-3zu %-20s %-10s %6.3f %7.1f %7.1f %7.0f %6.2f %6.1f %6.1f %7.1f %7.1f  %s "
                    "%.2f\n",
                    i, sounds[i].name.c_str(), type.c_str(), f.peak, f.rms_db, f.loudness_db,
                    f.centroid_hz, f.attack_s, f.held_db, f.end_db, f.release_db, f.pitch_hz,
                    nearest.name.c_str(), testing::feature_distance(f, nearest.features));
    }
}

// Every factory sound, rendered once for all the tests below.
const std::vector<Measured>& bank_sounds() {
    static const std::vector<Measured> sounds = [] {
        std::vector<Measured> out;
        for (std::uint8_t i = 0; i < tamsel::factory_preset_count; ++i) {
            const auto mono = testing::render_preset(tamsel::factory_preset_record(i), i);
            out.push_back({std::string(tamsel::factory_preset_name(i)), tamsel::preset_category(i),
                           testing::measure_sound(mono, kHeld, kRate)});
        }
        if (std::getenv("VORLANE_SOUND_TABLE") != nullptr) {
            print_feature_table(out);
        }
        return out;
    }();
    return sounds;
}

float median(std::vector<float> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

TEST(FactorySounds, EverySoundIsAudibleFiniteAndBelowFullScale) {
    for (const Measured& m : bank_sounds()) {
        SCOPED_TRACE(m.name);
        EXPECT_TRUE(m.features.finite);
        EXPECT_LT(m.features.peak, 1.0f);
        EXPECT_GT(m.features.loudness_db, -50.0f);
    }
}

// The default routes put the mod wheel and pressure on the drive or the bow: fully open, with a
// hard key, no sound may reach full scale.
TEST(FactorySounds, FullExpressionStaysBelowFullScale) {
    const testing::NotePlay full{.velocity = 1.0f, .mod_wheel = 1.0f, .pressure = 1.0f};
    for (std::uint8_t i = 0; i < tamsel::factory_preset_count; ++i) {
        const auto mono = testing::render_preset(tamsel::factory_preset_record(i), i, full);
        const SoundFeatures f = testing::measure_sound(mono, kHeld, kRate);
        EXPECT_TRUE(f.finite) << tamsel::factory_preset_name(i);
        EXPECT_LT(f.peak, 1.0f) << tamsel::factory_preset_name(i);
    }
}

TEST(FactorySounds, LoudnessStaysWithinABandAroundTheBank) {
    std::vector<float> loudness;
    for (const Measured& m : bank_sounds()) {
        loudness.push_back(m.features.loudness_db);
    }
    const float middle = median(loudness);
    for (const Measured& m : bank_sounds()) {
        EXPECT_NEAR(m.features.loudness_db, middle, 9.0f) << m.name;
    }
}

// The readout repeats once per pass of the heads, so a tonal sound's period is the key's or a
// whole multiple of it (an octave head, or the chain's own motion locking in).
bool sounds_the_key(float pitch_hz) {
    constexpr float middle_c = 261.6256f;
    for (int n = 1; n <= 6; ++n) {
        if (std::fabs(pitch_hz * static_cast<float>(n) / middle_c - 1.0f) < 0.03f) {
            return true;
        }
    }
    return false;
}

TEST(FactorySounds, EachTypeHasItsCharacter) {
    using C = tamsel::PresetCategory;
    for (const Measured& m : bank_sounds()) {
        SCOPED_TRACE(m.name);
        const SoundFeatures& f = m.features;
        if (m.category != C::Percussion && m.category != C::Fx) {
            EXPECT_TRUE(sounds_the_key(f.pitch_hz)) << f.pitch_hz;
        }
        switch (m.category) {
        case C::Bass:
            // An octave or more below the key, and dark.
            EXPECT_LT(f.pitch_hz, 140.0f);
            EXPECT_LT(f.centroid_hz, 2000.0f);
            break;
        case C::Bell:
            EXPECT_LT(f.end_db, -9.0f);
            break;
        case C::Pluck:
            EXPECT_LT(f.end_db, -12.0f);
            break;
        case C::Lead:
        case C::Strings:
        case C::Brass:
        case C::Vocal:
        case C::Pad:
        case C::Drone:
            EXPECT_GT(f.end_db, -15.0f);
            break;
        case C::Percussion:
            EXPECT_LT(f.held_db, -24.0f);
            break;
        default:
            break;
        }
    }
}

TEST(FactorySounds, NoTwoSoundAlike) {
    const auto& sounds = bank_sounds();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_GT(testing::feature_distance(sounds[i].features, sounds[j].features), 0.6f)
                << sounds[i].name << " and " << sounds[j].name;
        }
    }
}

} // namespace
} // namespace vorlane
