#include "tests/src/lib/preset_fixtures.hpp"
#include "tests/support/synth_runner.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

namespace vorlane {
namespace {

using tamsel::ModSource;
using tamsel::ModTarget;
using testing::load_factory_preset;
using testing::note_off;
using testing::note_on;
using testing::switch_effects_off;
using testing::SynthRunner;

constexpr double kRate = 48000.0;
constexpr float kMinus90Db = 3.1623e-5f;

void set_route(SynthParams& p, std::size_t slot, ModSource s, ModTarget t, float amount) {
    p.mod_matrix.slots[slot].source.set_plain(static_cast<int>(s));
    p.mod_matrix.slots[slot].target.set_plain(static_cast<int>(t));
    p.mod_matrix.slots[slot].amount.set_plain(amount);
}

// The Init sound (sustain 0.6, release 0.4 s) with a slow LFO 1 lifting the level above the
// envelope: near its crest when the release of a note held for 0.5 s ends.
void lfo_lifts_the_level(SynthRunner& r) {
    SynthParams& p = r.params();
    set_route(p, 1, ModSource::Lfo1, ModTarget::Amp, 1.0f);
    p.lfo1.rate.set_plain(0.34f);
    p.env1.release.set_plain(0.4f);
}

// Where voices stopped and what both outputs were; the sample after the last end is kept too.
struct Render {
    std::array<std::vector<float>, 2> out;
    std::vector<std::size_t> ends; // the samples to which a stopped voice added nothing first
};

// Holds `keys` for `held` samples, then releases them (and chokes them `choke_at` samples later
// when that is not negative), one sample per call until every voice is idle (at most 10 s).
Render render_endings(SynthRunner& r, std::span<const int> keys, std::uint32_t held, int choke_at) {
    Render out;
    std::vector<testing::HostNoteEvent> events;
    for (int key : keys) {
        events.push_back(note_on(0, key, 0.8f));
    }
    const auto keep = [&](std::size_t i) {
        out.out[0].push_back(r.left()[i]);
        out.out[1].push_back(r.right()[i]);
    };
    for (std::uint32_t done = 0; done < held; done += 480) {
        r.render(480, events);
        events.clear();
        for (std::size_t i = 0; i < 480; ++i) {
            keep(i);
        }
    }
    int idle_for = 0;
    for (int n = 0; n < 10 * static_cast<int>(kRate); ++n) {
        for (int key : keys) {
            if (n == 0) {
                events.push_back(note_off(0, key));
            }
            if (n == choke_at) {
                events.push_back(testing::choke(0, key));
            }
        }
        std::array<bool, kVoiceCount> was_active{};
        for (std::size_t v = 0; v < kVoiceCount; ++v) {
            was_active[v] = r.synth().voices[v].active;
        }
        r.render(1, events);
        events.clear();
        keep(0);
        if (idle_for == 3) {
            break; // step_at reads two samples past an end
        }
        idle_for = r.active_voices() == 0 ? idle_for + 1 : 0;
        for (std::size_t v = 0; v < kVoiceCount; ++v) {
            if (was_active[v] && !r.synth().voices[v].active) {
                out.ends.push_back(out.out[0].size() - 1);
            }
        }
    }
    return out;
}

// The jump at sample n beyond the motion of what goes on sounding, which the differences on
// either side show: a smooth sound's difference at n is their cubic interpolation.
float step_at(const std::vector<float>& y, std::size_t n) {
    const auto d = [&](std::size_t k) { return y[k] - y[k - 1]; };
    const float motion = (-d(n - 2) + 4.0f * d(n - 1) + 4.0f * d(n + 1) - d(n + 2)) / 6.0f;
    return std::fabs(d(n) - motion);
}

struct EndCase {
    const char* name;
    std::function<void(SynthRunner&)> setup;
    std::vector<int> keys;
    std::uint32_t held;
    int choke_at = -1;
};

// A voice that a level route keeps audible past its envelope, or whose envelope ends while a
// choke fades it, fades out instead of stopping dead.
TEST(VoiceEnd, NoVoiceStopsWithAStep) {
    // The release from 0.6 takes 0.24 s: the choke comes 1 ms before its end.
    const int choke_late = static_cast<int>(0.239 * kRate);
    const std::vector<EndCase> cases = {
        {"am pad chord",
         [](SynthRunner& r) { load_factory_preset(r, "am_pad"); },
         {60, 64, 67},
         96000},
        {"breathing cloud",
         [](SynthRunner& r) { load_factory_preset(r, "breathing_cloud"); },
         {60},
         96000},
        {"lfo to amp", lfo_lifts_the_level, {60}, 24000},
        {"lfo to amp chord", lfo_lifts_the_level, {48, 55, 60, 64, 67}, 24000},
        {"lfo to amp choked", lfo_lifts_the_level, {60}, 24000, choke_late},
        {"init choked", [](SynthRunner&) {}, {60}, 24000, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        SynthRunner r(kRate, false);
        c.setup(r);
        switch_effects_off(r.params());
        r.activate(kRate);
        const Render out = render_endings(r, c.keys, c.held, c.choke_at);
        EXPECT_EQ(out.ends.size(), c.keys.size());
        float largest = 0.0f;
        for (std::size_t n : out.ends) {
            for (const std::vector<float>& y : out.out) {
                largest = std::fmax(largest, step_at(y, n));
            }
        }
        EXPECT_LT(largest, kMinus90Db) << 20.0f * std::log10(largest) << " dBFS";
    }
}

} // namespace
} // namespace vorlane
