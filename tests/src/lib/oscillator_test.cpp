/*
 * Checks the oscillator from its single values up to its stepping: the six shapes, the seeded
 * random draw, the phase advance with a start offset, and the fade after a delay. The stepping
 * tests begin from a fresh OscState, because a step moves its phase and a sample-and-hold wrap
 * also changes its held value and random state. One sweep holds the in-range step to the exact
 * bits of the general one.
 */
#include "src/lib/oscillator.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace vorlane {
namespace {

TEST(Oscillator, SixWaveformsAtAQuarterAndAtTheMiddle) {
    struct Case {
        std::uint8_t shape;
        float at_quarter;
        float at_half;
    };
    // Shape 2 rises as 2 * phase - 1 (-0.5, then 0), shape 3 falls as 1 - 2 * phase (0.5, then 0),
    // and shape 5 returns the held value passed in, 0.3, at both phases.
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
    // The phase moves before the wave is read, hence the sine at 0.25 + step, while the stored
    // phase leaves the offset out.
    EXPECT_NEAR(v, std::sin(6.2831855f * (0.25f + step)), 1e-6f);
    EXPECT_NEAR(osc.phase, step, 1e-6f);
}

TEST(Oscillator, SampleAndHoldDrawsWhenTheOffsetPhaseWraps) {
    OscState osc;
    std::vector<int> draws;
    float last = osc.held;
    // From 0.9 the offset phase reaches 1 after about 10 steps of 0.01, then every 100, so 260
    // steps draw near 10, 110 and 210; rounding may shift a wrap by one step.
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

// The in-range step gives bit for bit what the general step gives, at the edges of its range
// and past them: sums landing on 1, a phase of 1 after rounding, -0, and the S&H draw.
TEST(Oscillator, StepMatchesTheGeneralStepEverywhere) {
    constexpr float below_one = 0.99999994f;
    const float values[] = {0.0f, -0.0f, 1e-8f, 0.25f, 0.5f, 0.75f, below_one, 1.0f, 1.5f, -0.25f};
    for (float phase : values) {
        for (float offset : values) {
            for (float step : {0.0f, 1e-8f, 0.01f, 0.5f, below_one, 1.0f, -0.01f}) {
                for (std::uint8_t shape : {std::uint8_t{0}, std::uint8_t{5}}) {
                    OscState fast{phase, 0.0f, 0x1234u};
                    OscState general = fast;
                    const float f = step_osc(fast, offset, step, shape);
                    const float g = osc_detail::step_osc_anywhere(general, offset, step, shape);
                    const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
                    ASSERT_EQ(bits(f), bits(g)) << phase << " " << offset << " " << step;
                    ASSERT_EQ(bits(fast.phase), bits(general.phase)) << phase << " " << offset;
                    ASSERT_EQ(fast.rng, general.rng) << phase << " " << offset << " " << step;
                }
            }
        }
    }
}

TEST(Oscillator, DelayFade) {
    EXPECT_EQ(lfo_delay_fade(1.9f, true, 2.0f), 0.0f);
    EXPECT_EQ(lfo_delay_fade(2.0f, true, 2.0f), 0.0f);
    // The ramp is one unit long: 2.5 - 2.0 gives 0.5, and 3.0 reaches 1.
    EXPECT_FLOAT_EQ(lfo_delay_fade(2.5f, true, 2.0f), 0.5f);
    EXPECT_EQ(lfo_delay_fade(3.0f, true, 2.0f), 1.0f);
    EXPECT_EQ(lfo_delay_fade(10.0f, true, 2.0f), 1.0f);
    EXPECT_EQ(lfo_delay_fade(0.0f, false, 2.0f), 1.0f);
    EXPECT_EQ(lfo_delay_fade(0.0f, true, 0.0f), 1.0f);
}

} // namespace
} // namespace vorlane
