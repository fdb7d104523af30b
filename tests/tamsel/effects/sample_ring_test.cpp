#include "tamsel/src/effects/sample_ring.hpp"
#include "tamsel/src/effects/stereo_ring.hpp"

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

// Each channel of a stereo ring reads as a ring of its own would, across the wrap and at both
// ends of the delay range.
TEST(StereoRing, EachChannelReadsAsItsOwnRing) {
    constexpr std::size_t length = 5;
    StereoRing stereo(length);
    SampleRing left(length);
    SampleRing right(length);
    for (int step = 0; step < 12; ++step) {
        const StereoSample frame{0.25f * static_cast<float>(step), -1.0f / (1.0f + step)};
        stereo.write_and_advance(frame);
        left.samples[left.index] = frame.left;
        left.advance();
        right.samples[right.index] = frame.right;
        right.advance();
        for (const float delay : {0.0f, 0.5f, 1.75f, 3.25f, 4.0f, 9.0f}) {
            const float other = 4.0f - delay;
            const StereoSample read = stereo.read_delayed(delay, other);
            EXPECT_EQ(read.left, left.read_delayed(delay)) << step << " " << delay;
            EXPECT_EQ(read.right, right.read_delayed(other)) << step << " " << delay;
        }
    }
}

} // namespace
} // namespace tamsel
