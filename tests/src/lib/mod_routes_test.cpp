/*
 * Checks the arithmetic that turns modulation sources into target offsets, using route tables
 * built in place and expected values worked by hand. Raw slot choices become a route, a table of
 * routes is summed against source values into one number per target, and a reduced form of the
 * table tells which sources need reading. The remaining tests cover what surrounds that step: the
 * key track input, the velocity curve, the published values and the source labels.
 */
#include "src/lib/mod_routes.hpp"
#include "src/lib/mod_source_text.hpp"
#include "src/lib/mod_values.hpp"
#include "src/lib/velocity_curve.hpp"
#include "tests/src/lib/route_fixtures.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using tamsel::ModSource;
using tamsel::ModTarget;

using testing::route;

TEST(EvaluateRoutes, Cases) {
    SourceValues s{};
    s[source_index(ModSource::Env1)] = 0.8f;
    s[source_index(ModSource::Lfo1)] = -0.6f;
    s[source_index(ModSource::Velocity)] = 0.5f;
    s[source_index(ModSource::ModWheel)] = 0.25f;
    const auto wheel = static_cast<std::uint8_t>(ModSource::ModWheel);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<ModRoute> routes;
        ModTarget target;
        float expected;
    };
    // Flip converts between the two ranges before the amount scales the result. A one-way 0.8
    // becomes 2 * 0.8 - 1 = 0.6, and a two-way -0.6 becomes (-0.6 + 1) / 2 = 0.2, which times 0.5
    // gives 0.1. A via multiplies by a second source, so 0.5 * 0.8 * 0.25 = 0.1. Routes to one
    // target add up without a clamp at 1: 0.8 + 0.4 = 1.2.
    const Case cases[] = {
        {"one-way", {route(ModSource::Env1, ModTarget::Amp, 1.0f)}, ModTarget::Amp, 0.8f},
        {"one-way flipped",
         {route(ModSource::Env1, ModTarget::Amp, 1.0f, true)},
         ModTarget::Amp,
         0.6f},
        {"two-way", {route(ModSource::Lfo1, ModTarget::Pitch, 0.5f)}, ModTarget::Pitch, -0.3f},
        {"two-way flipped",
         {route(ModSource::Lfo1, ModTarget::Pitch, 0.5f, true)},
         ModTarget::Pitch,
         0.1f},
        {"via",
         {route(ModSource::Velocity, ModTarget::FilterCutoff, 0.8f, false, wheel)},
         ModTarget::FilterCutoff,
         0.1f},
        {"via ignores flip",
         {route(ModSource::Velocity, ModTarget::FilterCutoff, 1.0f, true, wheel)},
         ModTarget::FilterCutoff,
         0.0f},
        {"bypass",
         {route(ModSource::Env1, ModTarget::Amp, 1.0f, false, kNoVia, true)},
         ModTarget::Amp,
         0.0f},
        {"amount 0", {route(ModSource::Env1, ModTarget::Amp, 0.0f)}, ModTarget::Amp, 0.0f},
        {"cancel",
         {route(ModSource::Velocity, ModTarget::Pan, 0.3f),
          route(ModSource::Velocity, ModTarget::Pan, -0.3f)},
         ModTarget::Pan,
         0.0f},
        {"sum",
         {route(ModSource::Env1, ModTarget::Amp, 1.0f),
          route(ModSource::Env1, ModTarget::Amp, 0.5f)},
         ModTarget::Amp,
         1.2f},
    };
    for (const Case& c : cases) {
        ModRouteTable table{};
        std::copy(c.routes.begin(), c.routes.end(), table.begin());
        const TargetValues t = evaluate_routes(s, table);
        EXPECT_NEAR(t[target_index(c.target)], c.expected, 1e-6f) << c.name;
    }
    ModRouteTable table{};
    // A skip test written as amount == 0 lets NaN through, while one that asks for a magnitude
    // above zero would drop it and turn the bad value into 0.
    table[0] = route(ModSource::Env1, ModTarget::Amp, nan);
    EXPECT_TRUE(std::isnan(evaluate_routes(s, table)[target_index(ModTarget::Amp)]))
        << "a NaN amount is not skipped";
}

// Key track comes from a table the compiler fills; it must hold what the processor computes.
TEST(RouteInputs, KeyTrackOfEveryKeyAsComputed) {
    // Covers the whole range of the 8-bit key, past the 128 MIDI keys: 255 must give (255 - 60) /
    // 60 = 3.25.
    for (int key = 0; key < 256; ++key) {
        // Volatile forces this arithmetic to run time; a folded constant would only compare the
        // compiler with itself.
        volatile float k = static_cast<float>(key);
        const float computed = (k - 60.0f) / 60.0f;
        const RouteInputs in = route_inputs(
            SourceInputs{0, 0, 0, 0, 0, static_cast<std::uint8_t>(key), 0, 0, 0, 0, 0});
        ASSERT_EQ(std::bit_cast<std::uint32_t>(in[source_index(tamsel::ModSource::KeyTrack)]),
                  std::bit_cast<std::uint32_t>(computed))
            << key;
    }
}

TEST(RouteFromSlot, OutOfRangeChoices) {
    // Source 11 and target 43 are out of range and fall back to 0. The via choice keeps 0 for none
    // and counts sources from 1, so the 11 further down is stored as source 10.
    const ModRoute r = route_from_slot(11, 43, 0.5f, 0, true, false);
    EXPECT_EQ(r.source, 0);
    EXPECT_EQ(r.target, 0);
    EXPECT_EQ(r.via, kNoVia);
    EXPECT_TRUE(r.flip);
    const ModRoute v = route_from_slot(4, 42, 0.5f, 11, false, true);
    EXPECT_EQ(v.source, 4);
    EXPECT_EQ(v.target, 42);
    EXPECT_EQ(v.via, 10);
    EXPECT_TRUE(v.bypass);
    EXPECT_FALSE(route_is_active(v));
}

TEST(RoutesReachChain, OnlyActiveChainRoutes) {
    ModRouteTable table{};
    table[0] = route(ModSource::Env1, ModTarget::Amp, 1.0f);
    table[1] = route(ModSource::Velocity, ModTarget::Stiffness, 0.0f);
    table[2] = route(ModSource::Velocity, ModTarget::Tension, 1.0f, false, kNoVia, true);
    table[3] = route(ModSource::Velocity, ModTarget::DriveDepth, 1.0f);
    EXPECT_FALSE(routes_reach_chain(table));
    // A negative amount is as active as a positive one, so this route alone changes the answer.
    table[4] = route(ModSource::Velocity, ModTarget::StrikeWidth, -0.2f);
    EXPECT_TRUE(routes_reach_chain(table));
}

// Sources of inactive routes (bypassed, amount 0, no target) are not read; a via is.
TEST(ActiveRoutes, SourcesReadAreThoseOfActiveRoutes) {
    ModRouteTable table{};
    table[0] = route(ModSource::Env1, ModTarget::Amp, 1.0f);
    table[1] = route(ModSource::Lfo1, ModTarget::Pan, 0.0f);
    table[2] = route(ModSource::Lfo2, ModTarget::Pan, 1.0f, false, kNoVia, true);
    table[3] = route(ModSource::Random, ModTarget::None, 1.0f);
    table[4] = route(ModSource::Velocity, ModTarget::Pitch, 0.5f, false,
                     static_cast<std::uint8_t>(source_index(ModSource::Breath)));
    const ActiveRoutes active = active_routes(table);
    // Counts routes, not sources: the velocity route also reads its via, so two routes need three
    // sources.
    EXPECT_EQ(active.count, 2u);
    for (ModSource s : {ModSource::Env1, ModSource::Velocity, ModSource::Breath}) {
        EXPECT_TRUE(active.reads(s)) << source_index(s);
    }
    for (ModSource s : {ModSource::Lfo1, ModSource::Lfo2, ModSource::Random, ModSource::Env2}) {
        EXPECT_FALSE(active.reads(s)) << source_index(s);
    }
}

// The arguments are depth, curve and velocity, and the expected values fit 1 - depth + depth *
// v^(2^(1.5 * curve)) with v limited to 1. Depth 0.5 at velocity 0 gives 0.5, depth 0 gives 1
// whatever the velocity, and curve 1 raises v to 2^1.5 = 2.828.
TEST(VelocityCurve, Cases) {
    EXPECT_FLOAT_EQ(velocity_curve(1.0f, 0.0f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(velocity_curve(1.0f, 0.0f, 1.5f), 1.0f);
    EXPECT_FLOAT_EQ(velocity_curve(0.5f, 0.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(velocity_curve(0.0f, 1.0f, 0.2f), 1.0f);
    EXPECT_NEAR(velocity_curve(1.0f, 1.0f, 0.5f), std::pow(0.5f, 2.8284271f), 1e-6f);
    EXPECT_NEAR(velocity_curve(1.0f, -1.0f, 0.5f), std::pow(0.5f, 0.35355339f), 1e-6f);
}

TEST(ModValues, PublishReadAndSnapshot) {
    auto values = new_mod_values(64);
    const float src[] = {1.0f, 2.0f, 3.0f};
    // Filling all 64 slots with 9 first shows that the shorter publish below clears the rest to 0
    // and leaves no stale values.
    publish_mod_values(*values, std::vector<float>(64, 9.0f));
    publish_mod_values(*values, src);
    EXPECT_EQ(mod_value_at(*values, 2), 3.0f);
    EXPECT_EQ(mod_value_at(*values, 3), 0.0f);
    EXPECT_EQ(mod_value_at(*values, 64), 0.0f);
    const std::vector<float> snap = snapshot_mod_values(*values);
    ASSERT_EQ(snap.size(), 64u);
    EXPECT_EQ(snap[1], 2.0f);
    EXPECT_EQ(snap[63], 0.0f);
}

TEST(SourceText, NamesAndShortCodes) {
    std::string s;
    EXPECT_TRUE(format_source_short(0, s));
    EXPECT_EQ(s, "\xE2\x80\x94");
    s.clear();
    format_source_short(11, s);
    EXPECT_EQ(s, "BR");
    s.clear();
    format_source_short(1, s);
    EXPECT_EQ(s, "E1");
    s.clear();
    EXPECT_TRUE(format_source_name(5, s));
    EXPECT_EQ(s, "Key track");
}

} // namespace
} // namespace vorlane
