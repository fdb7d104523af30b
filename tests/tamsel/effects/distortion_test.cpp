#include "tamsel/src/effects/distortion.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace tamsel {
namespace {

constexpr float rate = 44100.0f;

TEST(Distortion, DriveBelowOneActsAsOne) {
    DistortionState low;
    DistortionState one;
    for (int i = 0; i < 100; ++i) {
        const float x = 0.8f * std::sin(0.07f * static_cast<float>(i));
        EXPECT_EQ(process_distortion(low, x, 0.5f, 0.6f, 1.0f, rate),
                  process_distortion(one, x, 1.0f, 0.6f, 1.0f, rate));
    }
}

// The tone store low-passes the curve, so it shows the curve's value once it has settled.
TEST(Distortion, ConstantInputConvergesToTanhOfDrivenValue) {
    DistortionState state;
    for (int i = 0; i < 2000; ++i) {
        process_distortion(state, 0.5f, 3.0f, 1.0f, 1.0f, rate);
    }
    EXPECT_FLOAT_EQ(state.prev_driven, 1.5f);
    EXPECT_NEAR(state.tone_state, std::tanh(1.5f), 1e-6f);
    // The first step from rest uses the divided difference of ln(cosh).
    DistortionState first;
    process_distortion(first, 0.5f, 3.0f, 1.0f, 1.0f, rate);
    const float expected = std::log(std::cosh(1.5f)) / 1.5f;
    const float coef = std::exp(-6283.1855f / rate);
    EXPECT_NEAR(first.tone_state, (1.0f - coef) * expected, 1e-6f);
}

TEST(Distortion, CurveMatchesTanhAcrossSmallSteps) {
    for (float u : {-4.0f, -1.0f, -0.2f, 0.0f, 0.3f, 2.0f, 8.0f}) {
        DistortionState state;
        state.prev_driven = u - 0.0005f;
        // One step of the tone store from rest is the curve scaled by (1 - coef).
        process_distortion(state, u, 1.0f, 1.0f, 1.0f, rate);
        const float coef = std::exp(-6283.1855f / rate);
        EXPECT_NEAR(state.tone_state / (1.0f - coef), std::tanh(u - 0.00025f), 1e-5f) << u;
    }
}

TEST(Distortion, MixZeroReturnsInputExactlyWhileFollowerRuns) {
    DistortionState state;
    for (int i = 0; i < 50; ++i) {
        const float x = 0.37f * std::sin(0.2f * static_cast<float>(i));
        EXPECT_EQ(process_distortion(state, x, 8.0f, 0.3f, 0.0f, rate), x);
    }
    EXPECT_GT(state.in_power, 0.0f);
    EXPECT_GT(state.out_power, 0.0f);
}

TEST(Distortion, QuietInputKeepsLastGainAndGainStaysInRange) {
    DistortionState state;
    for (int i = 0; i < 20000; ++i) {
        process_distortion(state, std::sin(0.01f * static_cast<float>(i)), 20.0f, 1.0f, 1.0f, rate);
        ASSERT_GE(state.auto_gain, 0.02f);
        ASSERT_LE(state.auto_gain, 4.0f);
    }
    const float loud_gain = state.auto_gain;
    state.in_power = 0.0f;
    state.out_power = 0.0f;
    process_distortion(state, 1e-7f, 20.0f, 1.0f, 1.0f, rate);
    EXPECT_EQ(state.auto_gain, loud_gain);

    // A tiny input driven hard has far more output than input power: the gain floors at 0.02.
    DistortionState hot;
    hot.in_power = 1.0f;
    hot.out_power = 1e6f;
    process_distortion(hot, 0.0f, 1.0f, 1.0f, 1.0f, rate);
    EXPECT_FLOAT_EQ(hot.auto_gain, 0.02f);
}

// Each channel of the stereo block is what it would be with any other signal beside it, in
// pieces of any length: one side steps by less than the divided difference takes while the
// other does not, or goes quiet below the level match while the other plays.
TEST(Distortion, StereoChannelsRunApartInAnyPieces) {
    constexpr std::size_t length = 3000;
    std::vector<float> slow(length);
    std::vector<float> busy(length);
    std::uint32_t seed = 5;
    for (std::size_t i = 0; i < length; ++i) {
        // Creeping steps, then a rest of exact zeros, then a fast sine.
        slow[i] = i < 1000 ? 1e-4f * static_cast<float>(i) : i < 2000 ? 0.0f : std::sin(0.3f * i);
        seed = seed * 1664525u + 1013904223u;
        busy[i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    const auto run = [&](const std::vector<float>& a, const std::vector<float>& b,
                         std::uint32_t piece) {
        std::vector<float> l = a;
        std::vector<float> r = b;
        DistortionState left;
        DistortionState right;
        for (std::size_t first = 0; first < length; first += piece) {
            const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(piece, length - first));
            process_distortion_pair_block(left, right, l.data() + first, r.data() + first, n, 6.0f,
                                          0.4f, 0.8f, rate);
        }
        return std::pair{l, r};
    };
    const auto [slow_busy_l, slow_busy_r] = run(slow, busy, 1);
    const auto [busy_slow_l, busy_slow_r] = run(busy, slow, 1);
    for (const std::uint32_t piece : {1u, 7u, 64u, 100u, 3000u}) {
        const auto [l, r] = run(slow, busy, piece);
        const auto [same_l, same_r] = run(slow, slow, piece);
        for (std::size_t i = 0; i < length; ++i) {
            ASSERT_EQ(l[i], busy_slow_r[i]) << piece << " at " << i;
            ASSERT_EQ(r[i], busy_slow_l[i]) << piece << " at " << i;
            ASSERT_EQ(l[i], slow_busy_l[i]) << piece << " at " << i;
            ASSERT_EQ(same_r[i], slow_busy_l[i]) << piece << " at " << i;
        }
    }
}

} // namespace
} // namespace tamsel
