#include "src/lib/route_lanes.hpp"
#include "tests/src/lib/route_fixtures.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

namespace vorlane {
namespace {

using tamsel::ModSource;
using tamsel::ModTarget;

using testing::route;

using GroupSources = std::array<SourceValues, kLaneCount>;

// Lane k's sources are `s`, each times 1 + k/4, so that lanes mixed up give other sums.
GroupSources lane_sources(const SourceValues& s) {
    GroupSources out;
    for (std::size_t k = 0; k < kLaneCount; ++k) {
        for (std::size_t i = 0; i < kSourceCount; ++i) {
            out[k][i] = s[i] * (1.0f + 0.25f * static_cast<float>(k));
        }
    }
    return out;
}

// A group of eight voices' route sums, as the voices' samples bring them to their sources.
struct Group {
    std::array<VoiceRouteSums, kLaneCount> voices{};
    RouteLanes lanes{};

    void follow(const GroupSources& sources, const ActiveRoutes& routes) {
        for (std::size_t k = 0; k < kLaneCount; ++k) {
            const RouteInputs in = route_inputs(sources[k]);
            take_steady_inputs(lanes, k, in);
            if (follow_steady_sums(in, routes, voices[k], true)) {
                take_steady_sums(lanes, k, voices[k]);
            }
            for (std::size_t i = 0; i < kFirstSteadyInput; ++i) {
                lanes.inputs[i][k] = in[i];
            }
        }
        sum_moving_routes(lanes, routes);
    }

    // Each voice's sums of the targets it reads are those of all routes in slot order, bit for
    // bit.
    void expect_sums_of(const GroupSources& sources, const ActiveRoutes& routes,
                        const char* name) const {
        for (std::size_t k = 0; k < kLaneCount; ++k) {
            const TargetValues all = evaluate_routes(sources[k], routes);
            for (std::size_t t = 0; t < kVoiceEffectSlot; ++t) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(lanes.sums[k][t]),
                          std::bit_cast<std::uint32_t>(all[t]))
                    << name << ", lane " << k << ", target " << t;
            }
        }
    }
};

// A voice keeps the sums of its steady routes (velocity, key, random, controllers) between
// samples; every step must still give the sums of all routes in slot order.
TEST(RouteLanes, KeptSumsFollowEveryChange) {
    ModRouteTable table{};
    table[0] = route(ModSource::Velocity, ModTarget::Pitch, 1e8f);
    table[1] = route(ModSource::Env1, ModTarget::Pitch, 1.0f);
    table[2] = route(ModSource::Velocity, ModTarget::Pitch, -1e8f); // after a moving route
    table[3] = route(ModSource::ModWheel, ModTarget::Pan, 0.3f, true);
    table[4] = route(ModSource::Random, ModTarget::Amp, 0.7f, false,
                     static_cast<std::uint8_t>(source_index(ModSource::Breath)));
    table[5] = route(ModSource::Lfo1, ModTarget::Amp, 0.1f);
    table[6] = route(ModSource::Velocity, ModTarget::FxDelayMix, 0.5f);
    ModRouteTable louder = table;
    louder[3].amount = 0.4f;
    const ActiveRoutes first = active_routes(table);
    const ActiveRoutes second = active_routes(louder);
    struct Step {
        const char* name;
        const ActiveRoutes* routes;
        ModSource changed;
        float value;
    };
    const Step steps[] = {
        {"first", &first, ModSource::Env1, 0.5f},
        {"moving source", &first, ModSource::Env1, 0.25f},
        {"nothing", &first, ModSource::Env1, 0.25f},
        {"velocity", &first, ModSource::Velocity, 0.9f},
        {"controller", &first, ModSource::ModWheel, 0.6f},
        {"via", &first, ModSource::Breath, 0.2f},
        {"other routes", &second, ModSource::Lfo1, -0.4f},
        {"back", &first, ModSource::Random, 0.1f},
    };
    SourceValues s{};
    s[source_index(ModSource::Velocity)] = 0.5f;
    s[source_index(ModSource::Random)] = 0.3f;
    s[source_index(ModSource::Breath)] = 1.0f;
    Group group;
    for (const Step& step : steps) {
        s[source_index(step.changed)] = step.value;
        const GroupSources sources = lane_sources(s);
        group.follow(sources, *step.routes);
        group.expect_sums_of(sources, *step.routes, step.name);
    }
}

// Moving routes without a via or flip add amount·x alone; with one of them among the moving ones
// every route takes the whole formula, reading a via from the lanes' steady inputs too. The first
// moving route to each target is summed ahead of the others (here one after a second route to
// another target). Either way each sum keeps its bits, zero signs included (a -0 source, negative
// amounts).
TEST(RouteLanes, MovingRoutesGiveTheFullSumsBitForBit) {
    const auto lfo2 = static_cast<std::uint8_t>(source_index(ModSource::Lfo2));
    const auto velocity = static_cast<std::uint8_t>(source_index(ModSource::Velocity));
    ModRouteTable plain{};
    plain[0] = route(ModSource::Velocity, ModTarget::Amp, 0.25f);
    plain[1] = route(ModSource::Env1, ModTarget::Amp, -0.5f);
    plain[2] = route(ModSource::Lfo2, ModTarget::Pan, -1.0f);
    plain[3] = route(ModSource::Lfo1, ModTarget::Pitch, 0.3f);
    plain[4] = route(ModSource::Env2, ModTarget::Pitch, -0.7f);
    plain[5] = route(ModSource::Env2, ModTarget::FilterCutoff, 0.9f);
    ModRouteTable flipped = plain;
    flipped[6] = route(ModSource::Lfo1, ModTarget::Pan, 0.5f, true);
    ModRouteTable via = plain;
    via[6] = route(ModSource::Env1, ModTarget::Pitch, 2.0f, false, lfo2);
    via[7] = route(ModSource::Lfo1, ModTarget::DriveDepth, 0.4f, false, velocity);
    SourceValues s{};
    s[source_index(ModSource::Velocity)] = 0.8f;
    s[source_index(ModSource::Env1)] = 0.6f;
    s[source_index(ModSource::Env2)] = -0.0f;
    s[source_index(ModSource::Lfo1)] = -0.35f;
    s[source_index(ModSource::Lfo2)] = -0.0f;
    const GroupSources sources = lane_sources(s);
    for (const ModRouteTable& table : {plain, flipped, via}) {
        const ActiveRoutes routes = active_routes(table);
        Group group;
        group.follow(sources, routes);
        group.expect_sums_of(sources, routes, routes.moving_plain ? "plain" : "general");
    }
    EXPECT_TRUE(active_routes(plain).moving_plain);
    EXPECT_FALSE(active_routes(flipped).moving_plain);
    EXPECT_FALSE(active_routes(via).moving_plain);
}

} // namespace
} // namespace vorlane
