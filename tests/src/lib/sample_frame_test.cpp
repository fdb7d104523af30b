/*
 * Checks the frame of values that the voices read at each sample: when voices may share chain
 * values, how tempo sync and level compensation come out, how parameter ramps step, and how the
 * outside input settles. Most tests set parameters on a voice harness, render one sample and read
 * the frame, since a change shows there only after the next render. The ramp and input tests call
 * the frame's own step functions instead, to control which parameter groups are rebuilt or which
 * input sample goes in.
 */
#include "platform/plugin/param_changes.hpp"
#include "src/lib/sample_frame.hpp"
#include "src/lib/sample_frame_update.hpp"
#include "tests/support/voice_harness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using testing::VoiceHarness;

// Two harnesses play the same two notes, one with shared chain values and one with render(true)
// asking for values per voice. The comparison is exact, so sharing may save work but must not
// change a single sample.
TEST(ChainSharing, SharedValuesEqualPerVoiceValues) {
    VoiceHarness shared(48000.0f, 2);
    VoiceHarness own(48000.0f, 2);
    for (VoiceHarness* h : {&shared, &own}) {
        // Left at its default amount, this route would turn sharing off, and the test would have
        // nothing to compare.
        h->params().mod_matrix.slots[4].amount.set_plain(0.0f); // the default chain route
        h->params().stiffness_scatter.set_plain(0.5f);
        h->params().level_comp.set_plain(0.7f);
        h->activate();
        h->start(50, 0.9f, 0);
        h->start(57, 0.4f, 1);
    }
    for (int n = 0; n < 3000; ++n) {
        const VoiceMix a = shared.render(false);
        // Without this check, a harness that had quietly stopped sharing would still match the
        // other one.
        ASSERT_TRUE(shared.frame().shared_chain);
        const VoiceMix b = own.render(true);
        ASSERT_EQ(a.left, b.left) << n;
        ASSERT_EQ(a.right, b.right) << n;
    }
}

// A fresh harness has the route in slot 4 active, which rules out sharing for both the chain and
// the level compensation. Bypassing the slot is enough to bring both back at the next render, with
// no new activation.
TEST(ChainSharing, DefaultStrikeWidthRouteTurnsItOff) {
    VoiceHarness h;
    h.render();
    EXPECT_FALSE(h.frame().shared_chain);
    EXPECT_FALSE(h.frame().level_comp_shared);
    h.params().mod_matrix.slots[4].bypass.set_value(true);
    h.render();
    EXPECT_TRUE(h.frame().shared_chain);
    EXPECT_TRUE(h.frame().level_comp_shared);
}

TEST(SampleFrame, DriveAndLfoTempoSync) {
    VoiceHarness h;
    struct Case {
        int sync;
        std::optional<double> tempo;
        float drive_hz;
    };
    // Sync 5 gives one cycle per beat: 120 / 60 = 2 Hz, and 1 Hz at tempo 60. Sync 1 runs at a
    // sixteenth of that, 0.125 Hz. A missing or infinite tempo gives the same rate as 120, and
    // sync 0 leaves the drive at its free rate of 1.5 Hz.
    const Case cases[] = {
        {5, 120.0, 2.0f},        {1, 120.0, 0.125f},
        {5, std::nullopt, 2.0f}, {5, std::numeric_limits<double>::infinity(), 2.0f},
        {5, 60.0, 1.0f},         {0, 120.0, 1.5f},
    };
    for (const Case& c : cases) {
        h.params().drive_sync.set_plain(c.sync);
        h.begin_block(c.tempo);
        h.render();
        EXPECT_FLOAT_EQ(h.frame().drive_rate_hz, c.drive_hz) << c.sync;
    }
    h.params().lfo1.sync.set_plain(5);
    h.begin_block(120.0);
    h.render();
    // The step is in cycles per sample, so 2 Hz becomes 2 / 48000.
    EXPECT_FLOAT_EQ(h.frame().lfo1_step, 2.0f / 48000.0f);
    // The sync setting is still 5, but while it is not exposed it must be ignored, and the LFO
    // goes back to its free 0.5 Hz.
    h.params().lfo1.sync_exposed = false;
    h.render();
    EXPECT_FLOAT_EQ(h.frame().lfo1_step, 0.5f / 48000.0f);
}

TEST(SampleFrame, DriveLevelCompensationAtListedWidths) {
    struct Case {
        float width;
        float level_comp;
        float expected;
    };
    // Width 0.2 is the neutral point with gain 1; the narrower drive is raised and the wider one
    // lowered. With the amount at 0 the gain is 1 even at width 0.05, where the full amount gives
    // 2.127.
    const Case cases[] = {
        {0.25f, 1.0f, 0.971f}, {0.2f, 1.0f, 1.0f}, {0.05f, 1.0f, 2.127f}, {0.05f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        ChainParamValues v;
        v.drive_width = c.width;
        EXPECT_NEAR(level_compensation(scale_chain_settings(v), c.level_comp), c.expected, 1e-3f)
            << c.width;
    }
}

// Moves every float parameter, renders one sample and compares each smoother with exactly one step
// of its ramp. A smoother stepped twice would run at double speed, and one left out would never
// arrive. A parameter that the frame starts or stops stepping must be added to or taken off this
// list.
TEST(SampleFrame, EverySmootherItOwnsStepsOncePerSample) {
    const std::set<std::string> owned = {
        "stiffness",         "stiffness_slope", "tension",          "tension_slope",
        "damping",           "damping_slope",   "weight",           "weight_slope",
        "stiffness_scatter", "tension_scatter", "weight_scatter",   "damping_scatter",
        "scan_rate",         "drive_pos",       "drive_width",      "drive_rate",
        "drive_depth",       "env1_atk",        "env1_dec",         "env1_sus",
        "env1_rel",          "env2_atk",        "env2_dec",         "env2_sus",
        "env2_rel",          "filter_cutoff",   "filter_resonance", "filter_key_track",
        "lfo1_rate",         "lfo2_rate",       "mod_amt_1",        "mod_amt_2",
        "mod_amt_3",         "mod_amt_4",       "mod_amt_5",        "mod_amt_6",
        "mod_amt_7",         "mod_amt_8",       "detune",           "gain",
        "level_comp",        "stereo_width",    "sidechain_input",  "hardening",
        "damping_highs",     "bow_pressure",    "bow_speed",        "strike_pos",
        "strike_width",      "octave_mix"};
    VoiceHarness h;
    struct Watched {
        std::string id;
        platform::plugin::FloatParameter* param;
        float start;
    };
    std::vector<Watched> watched;
    for (const auto& entry : synth_param_list(h.params())) {
        if (auto* p = entry.param.as_float()) {
            watched.push_back({entry.id, p, p->smoothed_value()});
            // The start value is recorded first. The new target then lies at least 0.3 away in
            // normalized terms, so each ramp has a clear distance to cover.
            p->set_normalized(p->normalized_value() > 0.5f ? 0.2f : 0.8f);
        }
    }
    h.render();
    std::size_t seen = 0;
    for (const Watched& w : watched) {
        const auto& style = w.param->smoothing();
        const float target = w.param->value();
        // Smoothers outside the list must stay where they were; a listed parameter without
        // smoothing would take its target at once.
        if (!owned.contains(w.id) || style.kind == platform::plugin::SmoothingStyle::Kind::None) {
            EXPECT_EQ(w.param->smoothed_value(), owned.contains(w.id) ? target : w.start) << w.id;
            continue;
        }
        ++seen;
        const float steps = static_cast<float>(style.steps_at(48000.0f));
        // A logarithmic ramp multiplies by a constant ratio: from 100 to 1600 in 4 steps, the
        // first gives 200. A linear one adds equal parts: from 0 to 1 in 4 steps, the first gives
        // 0.25.
        const float expected = style.kind == platform::plugin::SmoothingStyle::Kind::Logarithmic
                                   ? w.start * std::pow(target / w.start, 1.0f / steps)
                                   : w.start + (target - w.start) / steps;
        EXPECT_NEAR(w.param->smoothed_value(), expected, 1e-5f * std::fabs(target - w.start))
            << w.id;
    }
    // Fails when a listed id matches no float parameter or has no smoothing, so the list cannot go
    // stale unnoticed.
    EXPECT_EQ(seen, owned.size());
}

// As the block loop drives it: a ramp rebuilds its own group only, so the numbers voices key
// their kept chain values and route sums on stay unless the chain or the routes move, and the
// ramp lands on the exact value.
TEST(SampleFrame, ARampRebuildsOnlyItsOwnGroupUntilItLands) {
    using Field = float (*)(const SampleFrame&);
    const Field cutoff = [](const SampleFrame& f) { return f.filter_cutoff; };
    const Field stiffness = [](const SampleFrame& f) { return f.chain.stiffness; };
    const Field first_amount = [](const SampleFrame& f) {
        return f.active_routes.entries[0].amount;
    };
    struct Case {
        const char* name;
        platform::plugin::FloatParameter& (*param)(SynthParams&);
        float to;
        Field field;
        std::vector<Field> untouched;
        // Stiffness moves only the chain number, while a route amount moves both the chain's and
        // the routes'.
        bool keeps_chain_serial;
        bool keeps_route_serial;
    };
    using platform::plugin::FloatParameter;
    const std::vector<Case> cases = {
        {"filter cutoff",
         [](SynthParams& p) -> FloatParameter& { return p.filter_cutoff; },
         3000.0f,
         cutoff,
         {stiffness, first_amount},
         true,
         true},
        {"stiffness",
         [](SynthParams& p) -> FloatParameter& { return p.stiffness; },
         0.7f,
         stiffness,
         {cutoff, first_amount},
         false,
         true},
        {"route amount",
         [](SynthParams& p) -> FloatParameter& { return p.mod_matrix.slots[0].amount; },
         0.5f,
         first_amount,
         {cutoff, stiffness},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceHarness h;
        h.activate();
        platform::plugin::ParamChangeWatch watch(h.params().changes());
        // Stands for one sample of the block loop. The callback runs only when some group is due,
        // so false means that the ramp has ended.
        const auto step = [&] {
            bool rebuilt = false;
            watch.rebuild_if_due([&](platform::plugin::ParamGroups due) {
                step_frame_params(h.frame(), h.params(), due);
                rebuilt = true;
            });
            return rebuilt;
        };
        ASSERT_TRUE(step()) << "the first sample builds every group";
        // A copy, because the harness's frame goes on changing while it is compared with this
        // state.
        const SampleFrame before = h.frame();
        FloatParameter& param = c.param(h.params());
        param.set_plain(c.to);
        int samples = 0;
        for (; step(); ++samples) {
            for (const Field untouched : c.untouched) {
                ASSERT_EQ(untouched(h.frame()), untouched(before)) << samples;
            }
            // Checked at every sample: a number that should change must differ from the first
            // sample of the ramp on, or voices would keep using old values.
            ASSERT_EQ(h.frame().chain_serial == before.chain_serial, c.keeps_chain_serial);
            ASSERT_EQ(h.frame().active_routes.serial == before.active_routes.serial,
                      c.keeps_route_serial);
        }
        // One rebuild per smoothing step: one fewer would cut the ramp short, one more would do
        // needless work after landing.
        EXPECT_EQ(samples, param.smoothing().steps_at(48000.0f));
        EXPECT_EQ(c.field(h.frame()), c.to);
        EXPECT_EQ(param.smoothed_value(), c.to);
    }
}

TEST(SampleFrame, ExciteInputSettlesAndShrugsOffNonFiniteSamples) {
    VoiceHarness h;
    h.params().sidechain_input.set_plain(0.5f);
    h.activate();
    float lowpass = 0.0f;
    for (int n = 0; n < 4800; ++n) {
        // A NaN comes at samples 7, 107, 207 and so on, with one infinity at sample 9. The caller
        // holds the lowpass state, so a bad value stored there would carry into the samples that
        // follow.
        const float x = n % 100 == 7 ? std::numeric_limits<float>::quiet_NaN() : 0.8f;
        advance_sample_frame(h.frame(), h.params(), h.midi(),
                             n == 9 ? std::numeric_limits<float>::infinity() : x, lowpass);
        ASSERT_TRUE(std::isfinite(lowpass)) << n;
    }
    // One dropped sample in a hundred pulls the settled value down by at most a few per cent.
    EXPECT_NEAR(h.frame().excite, 0.4f, 0.02f);
    for (int n = 0; n < 4800; ++n) {
        advance_sample_frame(h.frame(), h.params(), h.midi(), 0.8f, lowpass);
    }
    // With clean input the value settles at 0.8 times the amount 0.5, and the far tighter
    // tolerance shows that the bad samples left nothing behind.
    EXPECT_NEAR(h.frame().excite, 0.4f, 1e-5f);
}

} // namespace
} // namespace vorlane
