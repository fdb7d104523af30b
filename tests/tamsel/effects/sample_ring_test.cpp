#include "tamsel/src/effects/sample_ring.hpp"
#include "tamsel/src/effects/stereo_ring.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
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

// Each channel of a stereo ring reads as a ring of its own would, across the wrap, at both ends
// of the delay range and beyond them, bit for bit.
TEST(StereoRing, EachChannelReadsAsItsOwnRing) {
    using namespace stereo_lanes;
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr std::size_t length = 5;
    StereoRing stereo(length);
    StereoRingWalk walk(stereo);
    SampleRing left(length);
    SampleRing right(length);
    for (int step = 0; step < 12; ++step) {
        const float frame_l = 0.25f * static_cast<float>(step);
        const float frame_r = -1.0f / (1.0f + static_cast<float>(step));
        walk.write_and_advance(pair(frame_l, frame_r));
        left.samples[left.index] = frame_l;
        left.advance();
        right.samples[right.index] = frame_r;
        right.advance();
        for (const float delay :
             {0.0f, 0.5f, 1.75f, 3.25f, 4.0f, 9.0f, -0.5f, -inf, inf, std::nanf("")}) {
            const float other = 4.0f - delay;
            const __m128 read = walk.read_delayed(pair(delay, other));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(left_of(read)),
                      std::bit_cast<std::uint32_t>(left.read_delayed(delay)))
                << step << " " << delay;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(right_of(read)),
                      std::bit_cast<std::uint32_t>(right.read_delayed(other)))
                << step << " " << delay;
        }
    }
}

} // namespace
} // namespace tamsel
