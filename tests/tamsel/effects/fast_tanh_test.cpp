/*
 * Compares fast_tanh with the library tanh over a fine grid, near zero and at extreme inputs.
 */
#include "tamsel/src/effects/fast_tanh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamsel {
namespace {

TEST(FastTanh, StaysCloseToTanhEverywhere) {
    float worst = 0.0f;
    for (float x = -30.0f; x <= 30.0f; x += 0.000731f) {
        worst = std::fmax(worst, std::fabs(fast_tanh(x) - std::tanh(x)));
    }
    EXPECT_LT(worst, 2e-7f);
    for (float x : {0.0f, 1e-30f, -1e-20f, 0.0624f, 0.0626f}) {
        // The tolerance shrinks with x, so tiny inputs are held to relative accuracy and zero must
        // match exactly.
        EXPECT_NEAR(fast_tanh(x), std::tanh(x), 1e-6f * std::fabs(x)) << x;
    }
    EXPECT_EQ(fast_tanh(std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(fast_tanh(-1e30f), -1.0f);
    EXPECT_EQ(fast_tanh(0.0f), 0.0f);
}

} // namespace
} // namespace tamsel
