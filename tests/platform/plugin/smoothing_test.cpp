/*
 * Drives parameters sample by sample to check how a smoothed value travels to a new target. The
 * smoothing style is chosen first, activate then supplies the sample rate and settles the
 * smoother, and set_plain stores a target without moving the smoothed value. A call to
 * next_smoothed advances the ramp by one sample, while smoothed_value reads the position without
 * advancing it.
 */
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/smoothing.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::plugin {
namespace {

TEST(Smoothing, StepCountsFollowTheSampleRate) {
    // Times are in milliseconds: 20 ms at 44100 Hz is 0.02 * 44100 = 882 steps.
    EXPECT_EQ(SmoothingStyle::linear(20.0f).steps_at(44100.0f), 882);
    EXPECT_EQ(SmoothingStyle::linear(20.0f).steps_at(48000.0f), 960);
    EXPECT_EQ(SmoothingStyle::logarithmic(50.0f).steps_at(44100.0f), 2205);
    // 0.01 ms is 0.441 of a sample, which comes to no steps at all.
    EXPECT_EQ(SmoothingStyle::linear(0.01f).steps_at(44100.0f), 0);
    EXPECT_EQ(SmoothingStyle::none().steps_at(48000.0f), 0);
}

class LinearRamp : public testing::TestWithParam<float> {};

TEST_P(LinearRamp, ReachesTargetAfterExactlyTheStepCountInEqualSteps) {
    const float rate = GetParam();
    // Rounded rather than truncated, so a product just under a whole number does not lose a step.
    const int steps = static_cast<int>(std::lround(0.02 * rate));
    FloatParameter p("Amount", 0.0f, FloatRange::linear(0.0f, 1.0f));
    p.with_smoothing(SmoothingStyle::linear(20.0f));
    p.activate(rate);

    ASSERT_TRUE(p.set_plain(1.0f));
    EXPECT_EQ(p.smoothed_value(), 0.0f) << "a set only stores the value";
    float previous = 0.0f;
    for (int i = 1; i < steps; ++i) {
        const float v = p.next_smoothed();
        ASSERT_LT(v, 1.0f) << "step " << i;
        ASSERT_NEAR(v - previous, 1.0f / steps, 1e-6f) << "step " << i;
        previous = v;
    }
    // The last step must equal the target exactly, without leftover rounding error, and later
    // calls stay there.
    EXPECT_EQ(p.next_smoothed(), 1.0f);
    EXPECT_EQ(p.smoothed_value(), 1.0f);
    EXPECT_EQ(p.next_smoothed(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, LinearRamp, testing::Values(44100.0f, 48000.0f));

TEST(Smoothing, LogarithmicRampMovesByEqualRatios) {
    FloatParameter gain("Gain", 0.001f, FloatRange::skewed(0.001f, 1.0f, 0.19889383f));
    gain.with_smoothing(SmoothingStyle::logarithmic(50.0f));
    gain.activate(48000.0f);
    ASSERT_TRUE(gain.set_plain(1.0f));

    // Going from 0.001 to 1 is a factor of 1000, spread over 50 ms * 48 = 2400 steps, so each step
    // multiplies by the 2400th root of 1000.
    const double ratio = std::pow(1000.0, 1.0 / 2400.0);
    float previous = 0.001f;
    for (int i = 1; i < 2400; ++i) {
        const float v = gain.next_smoothed();
        ASSERT_NEAR(v / previous, ratio, 1e-5) << "step " << i;
        previous = v;
    }
    EXPECT_EQ(gain.next_smoothed(), 1.0f);
}

TEST(Smoothing, NewTargetRestartsFromWhereTheRampIsAndNoneJumps) {
    FloatParameter p("Amount", 0.0f, FloatRange::linear(0.0f, 1.0f));
    p.with_smoothing(SmoothingStyle::linear(1.0f)); // 48 steps at 48 kHz
    p.activate(48000.0f);
    p.set_plain(1.0f);
    for (int i = 0; i < 24; ++i) {
        p.next_smoothed();
    }
    const float halfway = p.smoothed_value();
    EXPECT_NEAR(halfway, 0.5f, 1e-5f);
    p.set_plain(0.0f);
    // The new ramp gets its full 48 steps from about 0.5 down to 0, so the first step drops by
    // about 0.0104. A restart from 1 or a jump to 0 would miss this.
    EXPECT_NEAR(p.next_smoothed(), halfway - halfway / 48.0f, 1e-6f);

    // Activation puts the smoother at the value with no ramp left.
    p.activate(48000.0f);
    // The ramp was still near 0.49, so reading 0 here shows that activation dropped the remaining
    // steps.
    EXPECT_EQ(p.smoothed_value(), 0.0f);
    EXPECT_EQ(p.next_smoothed(), 0.0f);

    FloatParameter unsmoothed("Curve", 0.0f, FloatRange::linear(-1.0f, 1.0f));
    unsmoothed.activate(48000.0f);
    unsmoothed.set_plain(0.75f);
    // Without a smoothing style the first advance already returns the target.
    EXPECT_EQ(unsmoothed.next_smoothed(), 0.75f);
}

} // namespace
} // namespace platform::plugin
