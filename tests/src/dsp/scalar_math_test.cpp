#include "src/dsp/scalar_math.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorlane {
namespace {

// Same bits, or both NaN: -0 against +0 counts as a difference.
::testing::AssertionResult same_float(float got, float expected) {
    if (std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(expected) ||
        (std::isnan(got) && std::isnan(expected))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << got << " != " << expected;
}

// The shortcuts around the floor give exactly what the floor gives, also at the edges.
TEST(ScalarMath, FractionAndWrapUnitMatchTheFloor) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float values[] = {
        0.0f, -0.0f, 0.25f,  0.999999f, 1.0f,  1.5f,  1.9999999f,
        2.0f, 2.75f, -1e-9f, -0.25f,    -1.0f, -1.5f, -2.0f,
        1e9f, -1e9f, 1e-40f, -1e-40f,   inf,   -inf,  std::numeric_limits<float>::quiet_NaN()};
    for (float x : values) {
        const float floored = x - std::floor(x);
        EXPECT_TRUE(same_float(fraction(x), floored)) << x;
        const bool in_range = x >= 0.0f && x < 1.0f;
        EXPECT_TRUE(same_float(wrap_unit(x), in_range ? x : floored)) << x;
    }
}

// The shortcuts one period either side give exactly the floor's result, also next to the
// period edges and for the tiny negatives whose x/64 is a denormal.
TEST(ScalarMath, WrapScanPositionMatchesTheFloor) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f,      -0.0f,
                            63.99999f, 64.0f,
                            100.5f,    127.99999f,
                            128.0f,    1000.25f,
                            -1e-9f,    -1e-40f,
                            -1e-44f,   -0.5f,
                            -1.0f,     -1.0000001f,
                            -63.5f,    -64.0f,
                            -64.01f,   -1e9f,
                            1e-40f,    inf,
                            -inf,      std::numeric_limits<float>::quiet_NaN()};
    for (float x : values) {
        const float floored = x - 64.0f * std::floor(x / 64.0f);
        const bool in_range = x >= 0.0f && x < 64.0f;
        EXPECT_TRUE(same_float(wrap_scan_position(x), in_range ? x : floored)) << x;
    }
}

// The turns a waveform's shape leans on come out exact; everywhere else, a stride through the
// bit patterns of [0, 1) (tiny phases too) stays near the true sine and never beyond ±1.
TEST(ScalarMath, SineOfTurnsIsExactAtTheQuartersAndCloseBetween) {
    const float exact[][2] = {
        {0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}};
    for (const auto& [turns, sine] : exact) {
        EXPECT_TRUE(same_float(sine_of_turns(turns), sine)) << turns;
    }
    for (std::uint32_t bits = 0; bits < std::bit_cast<std::uint32_t>(1.0f); bits += 4099) {
        const float f = std::bit_cast<float>(bits);
        const float y = sine_of_turns(f);
        ASSERT_NEAR(y, std::sin(6.283185307179586 * f), 2.1e-7) << f;
        ASSERT_LE(std::fabs(y), 1.0f) << f;
    }
}

TEST(ScalarMath, CachedExp2IsAlwaysThePowerOfItsExponent) {
    CachedExp2 power;
    const float exponents[] = {0.5f, 0.5f, -0.0f, 0.0f, 3.0f, std::nanf(""), std::nanf(""), 3.0f};
    for (float x : exponents) {
        EXPECT_TRUE(same_float(power(x), std::exp2(x))) << x;
    }
}

} // namespace
} // namespace vorlane
