#include "src/lib/oscillator.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane {
namespace {

TEST(Oscillator, SixWaveformsAtAQuarterAndAtTheMiddle) {
    struct Case {
        std::uint8_t shape;
        float at_quarter;
        float at_half;
    };
    const Case cases[] = {{0, 1.0f, 0.0f}, {1, 0.0f, 1.0f},  {2, -0.5f, 0.0f},
                          {3, 0.5f, 0.0f}, {4, 1.0f, -1.0f}, {5, 0.3f, 0.3f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(osc_shape_value(c.shape, 0.25f, 0.3f), c.at_quarter, 1e-6f) << int(c.shape);
        EXPECT_NEAR(osc_shape_value(c.shape, 0.5f, 0.3f), c.at_half, 1e-6f) << int(c.shape);
    }
    EXPECT_EQ(osc_shape_value(1, 0.0f, 0.0f), -1.0f) << "Tri starts at -1";
    EXPECT_EQ(osc_shape_value(4, 0.0f, 0.0f), 1.0f) << "Square starts high";
}

TEST(Oscillator, FirstDrawFromTheFixedSeed) {
    OscState osc;
    EXPECT_NEAR(draw_held_value(osc), -0.68335f, 1e-5f);
    EXPECT_EQ(osc.rng, 0xA887F92Au);
}

TEST(Oscillator, OffsetShiftsWhereTheWaveStarts) {
    OscState osc;
    const float step = 0.001f;
    const float v = advance_osc(osc, 0.25f, step, 0);
    EXPECT_NEAR(v, std::sin(6.2831855f * (0.25f + step)), 1e-6f);
    EXPECT_NEAR(osc.phase, step, 1e-6f);
}

TEST(Oscillator, SampleAndHoldDrawsWhenTheOffsetPhaseWraps) {
    OscState osc;
    std::vector<int> draws;
    float last = osc.held;
    for (int n = 1; n <= 260; ++n) {
        const float v = advance_osc(osc, 0.9f, 0.01f, 5);
        if (v != last) {
            draws.push_back(n);
            last = v;
        }
    }
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_NEAR(draws[0], 10, 1);
    EXPECT_NEAR(draws[1] - draws[0], 100, 1);
    EXPECT_NEAR(draws[2] - draws[1], 100, 1);
}

TEST(Oscillator, DelayFade) {
    EXPECT_EQ(lfo_delay_fade(1.9f, true, 2.0f), 0.0f);
    EXPECT_EQ(lfo_delay_fade(2.0f, true, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(lfo_delay_fade(2.5f, true, 2.0f), 0.5f);
    EXPECT_EQ(lfo_delay_fade(3.0f, true, 2.0f), 1.0f);
    EXPECT_EQ(lfo_delay_fade(10.0f, true, 2.0f), 1.0f);
    EXPECT_EQ(lfo_delay_fade(0.0f, false, 2.0f), 1.0f);
    EXPECT_EQ(lfo_delay_fade(0.0f, true, 0.0f), 1.0f);
}

} // namespace
} // namespace vorlane
