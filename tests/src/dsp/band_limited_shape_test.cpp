#include "src/dsp/band_limited_shape.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace vorlane {
namespace {

// Harmonic k of a 64-point shape.
std::complex<double> harmonic(const MassArray& shape, int k) {
    std::complex<double> sum = 0.0;
    for (int n = 0; n < kMassCount; ++n) {
        sum += static_cast<double>(shape[n]) *
               std::polar(1.0, -2.0 * std::numbers::pi * k * n / kMassCount);
    }
    return sum;
}

// Masses holding, in the scramble order, a shape with every harmonic at 1/k and an offset.
MassArray scrambled_rich_shape(const ScanOrder& order) {
    MassArray positions{};
    for (int n = 0; n < kMassCount; ++n) {
        double v = 0.3;
        for (int k = 1; k <= 32; ++k) {
            v += std::cos(2.0 * std::numbers::pi * k * n / kMassCount + 0.7 * k) / k;
        }
        positions[order[n]] = static_cast<float>(v);
    }
    return positions;
}

TEST(BandLimitedShape, KeepsTheHarmonicsBelowTheTaperAndRemovesThoseThatFold) {
    const ScanOrder order = build_scan_order(3, 1);
    const MassArray positions = scrambled_rich_shape(order);
    MassArray in_order{};
    for (int n = 0; n < kMassCount; ++n) {
        in_order[n] = positions[order[n]];
    }
    // Where heads begin to band-limit, the shape is the chain's own: no step when one switches.
    MassArray out{};
    band_limit_shape(positions, order, 0.8001f, out);
    for (int n = 0; n < kMassCount; ++n) {
        EXPECT_NEAR(out[n], in_order[n], 1e-5f) << n;
    }
    for (const float inc : {1.05f, 2.79f, 5.58f}) {
        SCOPED_TRACE(inc);
        band_limit_shape(positions, order, inc, out);
        EXPECT_NEAR(std::abs(harmonic(out, 0)), std::abs(harmonic(in_order, 0)), 1e-3);
        for (int k = 1; k <= 32; ++k) {
            const double x = k * inc / 32.0; // of half the sample rate
            const double ratio = std::abs(harmonic(out, k)) / std::abs(harmonic(in_order, k));
            if (x <= 0.8) {
                EXPECT_NEAR(20.0 * std::log10(ratio), 0.0, 0.1) << k;
            } else if (x >= 0.97) {
                EXPECT_LT(ratio, 1e-4) << k;
            }
        }
    }
}

TEST(BandLimitedShape, FollowsStepsAndRebuildsWhatChanged) {
    const ScanOrder order = build_scan_order(1, 3);
    MassChain chain;
    chain.prev_pos = scrambled_rich_shape(order);
    chain.pos = scrambled_rich_shape(build_scan_order(0, 1));
    BandLimitedShape shape;
    follow_band_limited_shape(shape, chain, order, 3.0f, 7, false, false);
    MassArray expected{};
    band_limit_shape(chain.prev_pos, order, 3.0f, expected);
    EXPECT_EQ(shape.prev, expected);

    // A step: the last current shape becomes the previous one.
    const MassArray last = shape.cur;
    chain.prev_pos = chain.pos;
    chain.pos.fill(0.25f);
    follow_band_limited_shape(shape, chain, order, 3.01f, 7, true, false);
    EXPECT_EQ(shape.prev, last);
    band_limit_shape(chain.pos, order, 3.01f, expected);
    EXPECT_EQ(shape.cur, expected) << "a small drift is taken up at a step";

    // Without a step a drift within 3 % waits; a new note, order or limit rebuilds both.
    chain.pos.fill(-0.5f);
    follow_band_limited_shape(shape, chain, order, 3.07f, 7, false, false);
    EXPECT_EQ(shape.cur, expected);
    follow_band_limited_shape(shape, chain, order, 3.01f, 8, false, false);
    band_limit_shape(chain.pos, order, 3.01f, expected);
    EXPECT_EQ(shape.cur, expected);
    chain.pos.fill(0.5f);
    follow_band_limited_shape(shape, chain, order, 3.2f, 8, false, false);
    band_limit_shape(chain.pos, order, 3.2f, expected);
    EXPECT_EQ(shape.cur, expected);
    const ScanOrder interleave = build_scan_order(2, 1);
    chain.pos = scrambled_rich_shape(order);
    follow_band_limited_shape(shape, chain, interleave, 3.2f, 8, false, false);
    band_limit_shape(chain.pos, interleave, 3.2f, expected);
    EXPECT_EQ(shape.cur, expected);
}

} // namespace
} // namespace vorlane
