/*
 * Checks how float and integer ranges convert between a plain value and its normalised position
 * from 0 to 1. Each range is built by a factory, then run through normalize and unnormalize with
 * hand-worked numbers, in both directions where rounding allows. Out-of-range inputs, a zero-width
 * range, NaN and the full 32-bit integer span cover the places where plain arithmetic would fail.
 * The ranges are const values, so the tests share no state.
 */
#include "platform/plugin/range.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform::plugin {
namespace {

TEST(FloatRange, LinearAndSkewedMapBothWaysAndClamp) {
    const FloatRange linear = FloatRange::linear(-1.0f, 3.0f);
    EXPECT_FLOAT_EQ(linear.normalize(0.0f), 0.25f);
    EXPECT_FLOAT_EQ(linear.unnormalize(0.25f), 0.0f);
    EXPECT_FLOAT_EQ(linear.normalize(-5.0f), 0.0f);
    EXPECT_FLOAT_EQ(linear.normalize(7.0f), 1.0f);
    EXPECT_FLOAT_EQ(linear.unnormalize(-0.5f), -1.0f);
    EXPECT_FLOAT_EQ(linear.unnormalize(1.5f), 3.0f);

    // A factor below 1 gives the low end more travel: a quarter of the span sits at 0.5.
    const FloatRange skewed = FloatRange::skewed(0.0f, 4.0f, 0.5f);
    // 1 is 0.25 of the span 0 to 4, and 0.25 to the power 0.5 is 0.5. The way back squares 0.5 and
    // scales by 4.
    EXPECT_FLOAT_EQ(skewed.normalize(1.0f), 0.5f);
    EXPECT_FLOAT_EQ(skewed.unnormalize(0.5f), 1.0f);
    // The factor is two to the power of the argument: 2^-2 is 0.25.
    EXPECT_FLOAT_EQ(FloatRange::skew_factor(-2.0f), 0.25f);
    EXPECT_FLOAT_EQ(FloatRange::skew_factor(-1.5f), 0.35355339f);

    const FloatRange gain = FloatRange::skewed(0.001f, 1.0f, 0.19889383f);
    for (float n : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(gain.normalize(gain.unnormalize(n)), n, 1e-5f);
    }
}

TEST(FloatRange, OfferedSymmetricalAndReversedForms) {
    const FloatRange symmetric = FloatRange::symmetrical_skewed(-10.0f, 10.0f, 0.5f, 0.0f);
    // Each half is skewed outward from the centre. 2.5 is a quarter of the upper half, its root is
    // 0.5, so it lands halfway between 0.5 and 1.
    EXPECT_FLOAT_EQ(symmetric.normalize(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(symmetric.normalize(2.5f), 0.75f);
    EXPECT_FLOAT_EQ(symmetric.normalize(-2.5f), 0.25f);
    EXPECT_FLOAT_EQ(symmetric.unnormalize(0.75f), 2.5f);
    EXPECT_FLOAT_EQ(symmetric.unnormalize(0.25f), -2.5f);

    const FloatRange reversed = FloatRange::linear(0.0f, 10.0f).as_reversed();
    EXPECT_FLOAT_EQ(reversed.normalize(2.0f), 0.8f);
    EXPECT_FLOAT_EQ(reversed.unnormalize(0.8f), 2.0f);
}

TEST(FloatRange, SnapsToStepWithinRangeAndDegenerateRangeStaysFinite) {
    const FloatRange range = FloatRange::linear(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(range.snap(0.26f, 0.25f), 0.25f);
    // 0.9 / 0.75 is 1.2, which rounds to one step.
    EXPECT_FLOAT_EQ(range.snap(0.9f, 0.75f), 0.75f);
    EXPECT_FLOAT_EQ(range.snap(1.2f, 0.5f), 1.0f);

    const FloatRange empty = FloatRange::linear(2.0f, 2.0f);
    // A zero-width span would divide 0 by 0, and a NaN would fail this exact comparison.
    EXPECT_EQ(empty.normalize(2.0f), 0.0f);
    EXPECT_EQ(empty.unnormalize(0.7f), 2.0f);
}

TEST(IntRange, RoundsClampsAndCountsSteps) {
    const IntRange range = IntRange::linear(0, 24);
    EXPECT_EQ(range.step_count(), 24);
    EXPECT_FLOAT_EQ(range.normalize(6), 0.25f);
    EXPECT_EQ(range.unnormalize(0.25f), 6);
    EXPECT_EQ(range.unnormalize(0.27f), 6);  // 6.48
    EXPECT_EQ(range.unnormalize(0.271f), 7); // 6.504
    EXPECT_EQ(range.unnormalize(-1.0f), 0);
    EXPECT_EQ(range.unnormalize(2.0f), 24);
    EXPECT_EQ(range.normalize(99), 1.0f);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast; it
    // gives the low end.
    EXPECT_EQ(range.unnormalize(std::numeric_limits<float>::quiet_NaN()), 0);

    // This span is 2^32 - 1, too large for a 32-bit subtraction, and the maximum has no exact
    // float, so both ends must still come out exact.
    const IntRange wide = IntRange::linear(std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(wide.unnormalize(1.0f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(wide.unnormalize(0.0f), std::numeric_limits<std::int32_t>::min());

    // Reversal turns 0.25 into 0.75, and 0.75 of 4 is 3.
    EXPECT_EQ(IntRange::linear(0, 4).as_reversed().unnormalize(0.25f), 3);
}

} // namespace
} // namespace platform::plugin
