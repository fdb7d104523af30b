/*
 * Checks the shapes that strike a ring of 64 masses, the random scatter given to a chain, and the
 * pitch ratio derived from its settings. strike_shape_preview gives one point of a shape for a
 * position from 0 to 1, while strike_profile fills all the masses for a centre, width and seed.
 * Random parts depend on the seed alone, so the tests compare repeated calls for equality and
 * different seeds for difference.
 */
#include "src/dsp/excitation.hpp"
#include "tamsel/src/params/choices.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane {
namespace {

constexpr auto kNoise = static_cast<std::uint8_t>(tamsel::StrikeShape::Noise);

TEST(StrikeShapePreview, CentreAndEdge) {
    struct Case {
        std::uint8_t shape;
        float at_centre;
        float at_edge;
    };
    // x = 0 is 32 masses from the centre: outside the 30.4-mass window.
    const Case cases[] = {{0, 1.0f, -1.0f}, {1, 1.0f, -1.0f}, {2, 1.0f, -1.0f}, {3, 0.0f, 0.0f},
                          {4, 1.0f, -1.0f}, {5, 0.0f, 0.0f},  {6, 1.0f, -1.0f}};
    for (const Case& c : cases) {
        // Noise has no fixed value at the centre, so it is checked just for being silent at the
        // edge.
        if (c.shape != kNoise) {
            EXPECT_NEAR(strike_shape_preview(c.shape, 0.5f), c.at_centre, 1e-6f) << int(c.shape);
        }
        EXPECT_EQ(strike_shape_preview(c.shape, 0.0f), c.at_edge) << int(c.shape);
    }
}

TEST(StrikeShapePreview, StaysInRangeAndNoiseIsDeterministic) {
    for (std::uint8_t shape = 0; shape < 7; ++shape) {
        for (int n = 0; n <= 200; ++n) {
            const float x = static_cast<float>(n) / 200.0f;
            const float v = strike_shape_preview(shape, x);
            EXPECT_GE(v, -1.0f);
            EXPECT_LE(v, 1.0f);
            // An exact match on the second call shows that no generator state carries over between
            // previews.
            EXPECT_EQ(v, strike_shape_preview(shape, x));
        }
    }
    EXPECT_NE(strike_shape_preview(kNoise, 0.4f), strike_shape_preview(kNoise, 0.45f));
    // Ramp only rises on the side above the centre.
    EXPECT_EQ(strike_shape_preview(2, 0.3f), -1.0f);
    EXPECT_GT(strike_shape_preview(2, 0.7f), -1.0f);
}

TEST(StrikeProfile, WrapsRoundTheEnds) {
    // Centre 0.95 is mass 60.8; width 0.2 reaches 6.4 masses either side.
    const MassArray g = strike_profile(0, 0.95f, 0.2f, 1);
    // Mass 61 is 0.2 from the centre, so it is close to the peak. Past the end, mass 3 counts as
    // 67 and is 6.2 away, inside the 6.4 reach; mass 4 is 7.2 away and mass 54 is 6.8 away, so
    // both are exactly zero.
    EXPECT_GT(g[61], 0.9f);
    EXPECT_GT(g[0], 0.0f);
    EXPECT_GT(g[3], 0.0f);
    EXPECT_EQ(g[4], 0.0f);
    EXPECT_EQ(g[54], 0.0f);
}

TEST(StrikeProfile, NoiseDrawsOnlyInsideTheWindow) {
    const MassArray a = strike_profile(kNoise, 0.5f, 0.2f, 77);
    const MassArray b = strike_profile(kNoise, 0.5f, 0.2f, 78);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, strike_profile(kNoise, 0.5f, 0.2f, 77));
    // The centre is mass 32 and the reach 6.4, so mass 0 lies far outside and must stay zero even
    // for noise.
    EXPECT_EQ(a[0], 0.0f);
    EXPECT_NE(a[32], 0.0f);
    // Seed 0 behaves as the fallback seed rather than a stuck generator.
    EXPECT_NE(strike_profile(kNoise, 0.5f, 0.2f, 0)[32], 0.0f);
}

TEST(ScatterTables, SeededRangeAndInvalidation) {
    MassChain chain;
    // Set to another value first, so the marker found afterwards must come from the draw. Cached
    // results based on the old tables would otherwise pass as current.
    chain.cached_settings.fixed_ends = 0;
    draw_scatter_tables(chain, 0x12345678u);
    EXPECT_EQ(chain.cached_settings.fixed_ends, kNoCachedSettings);
    for (const MassArray* t : {&chain.stiffness_scatter_table, &chain.tension_scatter_table,
                               &chain.weight_scatter_table, &chain.damping_scatter_table}) {
        for (float v : *t) {
            EXPECT_GE(v, -0.5f);
            // The upper end is excluded, as the range is half-open.
            EXPECT_LT(v, 0.5f);
        }
    }
    // Equal tables would mean that the draws restarted from the seed for each one.
    EXPECT_NE(chain.stiffness_scatter_table, chain.tension_scatter_table);
    MassChain other;
    // This seed differs in its lowest bit alone, and must still give another table.
    draw_scatter_tables(other, 0x12345679u);
    EXPECT_NE(chain.stiffness_scatter_table, other.stiffness_scatter_table);
}

TEST(ModeFrequencyRatio, DefaultChainAtListedWidths) {
    const ChainSettings s{};
    // A width of 0.2 is the reference where the ratio is 1; a narrower strike gives a higher
    // ratio, 2.127 at 0.05.
    EXPECT_NEAR(mode_frequency_ratio(s, 0.2f), 1.0f, 1e-5f);
    EXPECT_NEAR(mode_frequency_ratio(s, 0.25f), 0.971f, 1e-3f);
    EXPECT_NEAR(mode_frequency_ratio(s, 0.05f), 2.127f, 1e-3f);
    EXPECT_EQ(mode_frequency_ratio(s, 0.5f), mode_frequency_ratio(s, 1.0f));
    ChainSettings heavy{};
    heavy.mass = 1000.0f;
    // Such a heavy mass brings the ratio down to 1/64, or 0.015625, and not to zero.
    EXPECT_FLOAT_EQ(mode_frequency_ratio(heavy, 0.2f), 1.0f / 64.0f);
}

} // namespace
} // namespace vorlane
