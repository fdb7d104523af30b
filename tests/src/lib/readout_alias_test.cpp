#include "tamsel/src/presets/factory_rows.hpp"
#include "tests/src/lib/preset_fixtures.hpp"
#include "tests/support/synth_runner.hpp"
#include "tools/sound_analysis/spectrum.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vorlane {
namespace {

using tamsel::ModSource;
using tamsel::ModTarget;
using tamsel::preset_route;
using tamsel::PresetRecord;
using testing::SynthRunner;

constexpr std::size_t kWindow = 8192; // at 48 kHz; four times as many samples at 192 kHz

// The sounds the heads are judged on, kept here so that the bank may change around them.
// A struck square under a low, key-tracked filter and a fast chain.
constexpr PresetRecord kHammer = [] {
    PresetRecord r = tamsel::factory_row_base();
    tamsel::set_routes(r, {preset_route(ModSource::Velocity, ModTarget::FilterCutoff, 0.15f)});
    r.strike_shape = tamsel::choice_byte(tamsel::StrikeShape::Square);
    r.strike_pos = 0.18f;
    r.strike_width = 0.12f;
    r.strike_amount = 1.0f;
    r.hardening = 0.4f;
    r.drive_depth = 0.0f;
    r.env1_attack = 0.003f;
    r.env1_decay = 2.5f;
    r.env1_sustain = 0.1f;
    r.env1_release = 0.8f;
    r.filter_cutoff = 4000.0f;
    r.filter_key_track = 0.5f;
    r.detune = 0.2f;
    r.gain_db = -7.3f;
    return r;
}();

// A bowed, scattered, loose chain under a bright resonant filter, with vibrato.
constexpr PresetRecord kGlass = [] {
    PresetRecord r = tamsel::factory_row_base();
    tamsel::set_routes(r, {preset_route(ModSource::Lfo1, ModTarget::Pitch, 0.003f),
                           preset_route(ModSource::Velocity, ModTarget::FilterCutoff, 0.15f)});
    r.strike_amount = 0.6f;
    r.strike_width = 0.3f;
    r.drive_depth = 0.0f;
    r.drive_width = 0.4f;
    r.env1_attack = 0.005f;
    r.env1_decay = 0.3f;
    r.env1_sustain = 0.8f;
    r.env1_release = 0.3f;
    r.filter_cutoff = 9000.0f;
    r.filter_resonance = 0.2f;
    r.lfo1_rate = 5.0f;
    r.detune = 0.3f;
    r.tension = 0.1f;
    r.bow_pressure = 0.6f;
    r.bow_speed = 0.7f;
    r.stiffness = 0.05f;
    r.stiffness_scatter = 0.3f;
    r.hardening = 0.3f;
    r.scan_rate = 250.0f;
    r.gain_db = -12.0f;
    return r;
}();

// Every value at its default.
constexpr PresetRecord kPlain{};

// 170 ms of `key` held under `sound`, from 50 ms after the note-on, as the mono mix of the
// voices at `rate` (48 or 192 kHz).
std::vector<float> render_note(const PresetRecord& sound, int key, double rate) {
    const auto scale = static_cast<std::size_t>(rate / 48000.0);
    const std::size_t skip = 2400 * scale;
    const std::size_t length = kWindow * scale;
    SynthRunner r(rate, false);
    testing::load_preset(r, sound);
    testing::switch_effects_off(r.params());
    r.activate(rate);
    std::vector<float> mono;
    const auto block = static_cast<std::uint32_t>(480 * scale);
    const std::array on{testing::note_on(0, key, 0.8f)};
    for (bool first = true; mono.size() < skip + length; first = false) {
        r.render(block, first ? std::span<const testing::HostNoteEvent>(on)
                              : std::span<const testing::HostNoteEvent>());
        for (std::uint32_t i = 0; i < block; ++i) {
            mono.push_back(0.5f * (r.left()[i] + r.right()[i]));
        }
    }
    return {mono.begin() + static_cast<std::ptrdiff_t>(skip),
            mono.begin() + static_cast<std::ptrdiff_t>(skip + length)};
}

double alias_db(const PresetRecord& sound, int key) {
    const auto f0 = static_cast<float>(440.0 * std::exp2((key - 69) / 12.0));
    return analysis::folded_power_db(render_note(sound, key, 48000.0),
                                     render_note(sound, key, 192000.0), 48000.0f, f0);
}

struct AliasCase {
    const char* name;
    const PresetRecord* sound;
    int key;
    double below_db;
};

// The heads' harmonics past half the sample rate are taken out before they fold back; at key
// 60 nothing reaches it.
TEST(ReadoutAlias, TopKeysKeepFoldedEnergyLow) {
    const AliasCase cases[] = {
        {"hammer", &kHammer, 96, -40.0}, {"hammer", &kHammer, 108, -30.0},
        {"glass", &kGlass, 96, -40.0},   {"glass", &kGlass, 108, -30.0},
        {"plain", &kPlain, 96, -40.0},   {"plain", &kPlain, 108, -30.0},
        {"hammer", &kHammer, 60, -60.0}, {"glass", &kGlass, 60, -60.0},
    };
    for (const AliasCase& c : cases) {
        const double db = alias_db(*c.sound, c.key);
        EXPECT_LT(db, c.below_db) << c.name << " key " << c.key;
    }
}

} // namespace
} // namespace vorlane
