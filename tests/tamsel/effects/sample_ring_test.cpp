#include "tamsel/src/effects/sample_ring.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamsel {
namespace {

// Out-of-range and non-numeric delays saturate to the ring's ends; the fraction is what is left.
TEST(SampleRing, TapSaturatesAtTheRingEnds) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float delay;
        std::size_t behind;
        float fraction;
    };
    const Case cases[] = {
        {0.0f, 1, 0.0f},  {2.25f, 3, 0.25f}, {-0.5f, 1, -0.5f}, {9.0f, 10, 0.0f},
        {9.5f, 10, 0.5f}, {8.75f, 9, 0.75f}, {inf, 10, inf},    {1e30f, 10, 1e30f - 9.0f},
    };
    const SampleRing ring(10);
    for (const Case& c : cases) {
        const SampleRing::Tap tap = ring.tap(c.delay);
        EXPECT_EQ(tap.behind, c.behind) << c.delay;
        EXPECT_EQ(tap.fraction, c.fraction) << c.delay;
    }
    const SampleRing::Tap nan = ring.tap(std::nanf(""));
    EXPECT_EQ(nan.behind, 1u);
    EXPECT_TRUE(std::isnan(nan.fraction));
}

} // namespace
} // namespace tamsel
