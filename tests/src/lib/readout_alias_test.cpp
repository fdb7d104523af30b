#include "src/dsp/band_limited_shape.hpp"
#include "src/dsp/scan.hpp"
#include "src/dsp/xorshift.hpp"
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

// The same strike held on the key by a slow chain: what folds back is almost all the heads' own
// reading between the masses.
constexpr PresetRecord kHeldHammer = [] {
    PresetRecord r = kHammer;
    tamsel::keep_on_key(r, 0.5f);
    return r;
}();

// The same with the octave head at full level: reading at half the rate, it would fold back its
// images between the masses long before the main head does.
constexpr PresetRecord kHeldHammerOctave = [] {
    PresetRecord r = kHeldHammer;
    r.octave_mix = 1.0f;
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

// A head reading a fixed 64-point shape (a square: every odd harmonic) at `key` for 170 ms, the
// shape band-limited for the head's increment or not.
std::vector<float> read_shape(int key, double rate, bool band_limited) {
    MassArray square{};
    for (int n = 0; n < kMassCount; ++n) {
        square[n] = n < kMassCount / 2 ? 0.5f : -0.5f;
    }
    const float freq = 440.0f * std::exp2((key - 69) / 12.0f);
    const ScanStep step = scan_step(freq, static_cast<float>(rate), 0.0f);
    std::vector<float> out(kWindow * static_cast<std::size_t>(rate / 48000.0));
    TapPhases phases;
    const auto read = [&](const auto& source) {
        for (float& v : out) {
            v = read_scan_tap(phases, source, step, 0.0f);
        }
    };
    if (band_limited && band_limits(step.inc)) {
        MassArray shape{};
        band_limit_shape(square, kIdentityScanOrder, step.inc, shape);
        read(scan_detail::ShapeSource{shape, shape, 0.0f});
    } else {
        read(scan_detail::ScanSource{square, square, kIdentityScanOrder, 0.0f});
    }
    return out;
}

// The measure itself: an unlimited head folds back at the top keys, a band-limited one far less.
TEST(ReadoutAlias, MeasureSeesWhatAnUnlimitedHeadFoldsBack) {
    const auto measure = [](int key, bool band_limited) {
        const auto f0 = static_cast<float>(440.0 * std::exp2((key - 69) / 12.0));
        return analysis::folded_power_db(read_shape(key, 48000.0, band_limited),
                                         read_shape(key, 192000.0, false), 48000.0f, f0);
    };
    EXPECT_GT(measure(96, false), -25.0);
    EXPECT_GT(measure(108, false), -20.0);
    EXPECT_LT(measure(96, true), measure(96, false) - 10.0);
    // Read between its points by a straight line, the limited shape would still image its
    // harmonics at about -49 dB.
    EXPECT_LT(measure(96, true), -55.0);
}

struct AliasCase {
    const char* name;
    const PresetRecord* sound;
    int key;
    double below_db;
};

// The heads' harmonics past half the sample rate are taken out before they fold back; at key
// 60 hardly anything reaches it.
TEST(ReadoutAlias, TopKeysKeepFoldedEnergyLow) {
    const AliasCase cases[] = {
        {"hammer", &kHammer, 96, -40.0},
        {"hammer", &kHammer, 108, -30.0},
        {"glass", &kGlass, 96, -40.0},
        {"glass", &kGlass, 108, -30.0},
        {"plain", &kPlain, 96, -40.0},
        {"plain", &kPlain, 108, -30.0},
        {"held hammer", &kHeldHammer, 96, -40.0},
        {"held hammer", &kHeldHammer, 108, -30.0},
        {"held hammer, octave", &kHeldHammerOctave, 96, -40.0},
        {"held hammer, octave", &kHeldHammerOctave, 108, -30.0},
        {"hammer", &kHammer, 60, -55.0},
        {"glass", &kGlass, 60, -55.0},
    };
    for (const AliasCase& c : cases) {
        const double db = alias_db(*c.sound, c.key);
        EXPECT_LT(db, c.below_db) << c.name << " key " << c.key;
    }
}

// The heads change how they read between the masses as their increment passes key 72 (at
// 48 kHz). A bend across that change must not step. A head reads a noise shape (every harmonic,
// so that a straight line and a cubic differ nearly everywhere between the masses) while its
// increment is bent from key 71 to 75
// over 0.25 s, one value per sample; at each sample the reading at the same position with the
// previous sample's increment shows the part of the sample's change that the bend's own step
// makes. A switch from one reading to the other would make that part as large as the difference
// of the two readings; a smooth change keeps it to a tiny share of what the sweep itself moves.
TEST(ReadoutAlias, BendAcrossTheCubicChangeHasNoStep) {
    MassArray noise{};
    std::uint32_t state = 1;
    for (float& v : noise) {
        v = static_cast<float>(xorshift32(state)) / 4294967296.0f - 0.5f;
    }
    const scan_detail::ScanSource source{noise, noise, kIdentityScanOrder, 0.0f};
    constexpr int kSweep = 12000;
    TapPhases phases;
    float previous_inc = scan_step(440.0f * std::exp2(2.0f / 12.0f), 48000.0f, 0.0f).inc;
    float previous = 0.0f;
    float largest_step = 0.0f;
    float largest_bend_part = 0.0f;
    for (int n = 0; n < kSweep; ++n) {
        const float key = 71.0f + 4.0f * static_cast<float>(n) / kSweep;
        const ScanStep step = scan_step(440.0f * std::exp2((key - 69.0f) / 12.0f), 48000.0f, 0.0f);
        const float sample = read_scan_tap(phases, source, step, 0.0f);
        TapPhases same_place{phases.main - previous_inc, 0.0f};
        const float with_previous_inc = read_scan_tap(
            same_place, source, scan_step(previous_inc * 750.0f, 48000.0f, 0.0f), 0.0f);
        largest_bend_part = std::fmax(largest_bend_part, std::fabs(sample - with_previous_inc));
        if (n > 0) {
            largest_step = std::fmax(largest_step, std::fabs(sample - previous));
        }
        previous = sample;
        previous_inc = step.inc;
    }
    EXPECT_GT(largest_step, 0.1f);
    EXPECT_LT(largest_bend_part, 1e-3f * largest_step);
}

} // namespace
} // namespace vorlane
