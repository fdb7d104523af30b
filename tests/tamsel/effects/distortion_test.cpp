#include "tamsel/src/effects/distortion.hpp"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace
} // namespace tamsel
