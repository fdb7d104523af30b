/*
 * Checks how the chain is read out as sound: a scan order lists the masses in the sequence a read
 * head visits them, and read_scan_tap moves its heads along that order and blends between the
 * masses it lands on. The tap keeps its place in TapPhases, so successive calls continue from each
 * other. Most tap tests use a chain whose values reveal both the mass and the time step being
 * read, which lets expected outputs be worked out by hand.
 */
#include "src/dsp/scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorlane {
namespace {

// Sorting a copy must give 0 to 63 in place. A repeated mass pushes another out, so 0, 0, 2
// already fails at index 1.
bool is_permutation_of_masses(const ScanOrder& order) {
    ScanOrder sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < kMassCount; ++i) {
        if (sorted[i] != i) {
            return false;
        }
    }
    return true;
}

// The ranges run past the valid choices on purpose: path 4 and stride 8 fall back to the plain
// ring, as the next test shows. An even stride would revisit half the ring, since it shares a
// factor with 64.
TEST(ScanOrder, EveryPathAndStrideIsAPermutation) {
    for (int path = 0; path < 6; ++path) {
        for (int stride = 0; stride < 9; ++stride) {
            EXPECT_TRUE(is_permutation_of_masses(scan_order_for_choices(path, stride)))
                << path << " " << stride;
        }
    }
}

TEST(ScanOrder, PathsReadTheDocumentedMasses) {
    const ScanOrder fold = build_scan_order(1, 1);
    const ScanOrder inter = build_scan_order(2, 1);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(fold[i], 2 * i);
        // The fold goes up the even masses to 62 and comes back down the odd ones from 63, so the
        // turn and the wrap from 1 to 0 both join neighbours.
        EXPECT_EQ(fold[32 + i], 63 - 2 * i);
        EXPECT_EQ(inter[i], 2 * i);
        EXPECT_EQ(inter[32 + i], 2 * i + 1);
    }
    const ScanOrder ring15 = build_scan_order(0, 15);
    // The sixth entry wraps: 5 * 15 = 75, less 64, is 11.
    const std::uint8_t first[] = {0, 15, 30, 45, 60, 11};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), ring15.begin()));
    EXPECT_EQ(scan_order_for_choices(4, 0), build_scan_order(0, 1));
    EXPECT_EQ(scan_order_for_choices(0, 8), build_scan_order(0, 1));
}

TEST(ScanOrder, ScrambleIsFixedAndStrided) {
    const ScanOrder a = build_scan_order(3, 1);
    EXPECT_EQ(a, build_scan_order(3, 1));
    EXPECT_NE(a, build_scan_order(0, 1));
    const ScanOrder s3 = build_scan_order(3, 3);
    for (int n = 0; n < kMassCount; ++n) {
        EXPECT_EQ(s3[n], a[(3 * n) % 64]);
    }
}

// With position i and previous position -i, mass m at step phase p reads m * (2p - 1): -m at 0, m
// / 2 at 0.75 and m at 1.
MassChain ramp_chain() {
    MassChain chain;
    for (int i = 0; i < kMassCount; ++i) {
        chain.pos[i] = static_cast<float>(i);
        chain.prev_pos[i] = -static_cast<float>(i);
    }
    return chain;
}

// 750 * 64 / 48000 is exactly 1 mass per sample. The head moves before it reads, so the first call
// returns 1, and 70 samples take it past the wrap at 64.
TEST(ReadScanTap, AdvancesOneMassPerSampleAt750HzAnd48k) {
    MassChain chain = ramp_chain();
    chain.step_phase = 1.0f;
    const ScanOrder ring = build_scan_order(0, 1);
    TapPhases phases;
    for (int n = 1; n <= 70; ++n) {
        const float v = read_scan_tap(phases, chain, ring, 750.0f, 48000.0f, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(phases.main, static_cast<float>(n % 64));
        EXPECT_FLOAT_EQ(v, static_cast<float>(n % 64));
    }
    EXPECT_EQ(phases.octave, 32.0f) << "octave head stays put while its mix is 0";
}

TEST(ReadScanTap, InterpolatesBetweenPreviousAndCurrentSteps) {
    MassChain chain = ramp_chain();
    const ScanOrder ring = build_scan_order(0, 1);
    TapPhases phases{9.5f, 32.0f};
    chain.step_phase = 0.0f;
    EXPECT_FLOAT_EQ(read_scan_tap(phases, chain, ring, 0.0f, 48000.0f, 0.0f, 0.0f), -9.5f);
    chain.step_phase = 0.75f;
    EXPECT_FLOAT_EQ(read_scan_tap(phases, chain, ring, 0.0f, 48000.0f, 0.0f, 0.0f),
                    -9.5f + 0.75f * 19.0f);
    // The offset shifts the reading by a fraction of the chain, wrapping below 0.
    chain.step_phase = 1.0f;
    // A quarter of the chain is 16 masses: 9.5 + 16 = 25.5, while 9.5 - 16 = -6.5 wraps to 57.5,
    // halfway between masses 57 and 58.
    EXPECT_FLOAT_EQ(read_scan_tap(phases, chain, ring, 0.0f, 48000.0f, 0.0f, 0.25f), 25.5f);
    EXPECT_FLOAT_EQ(read_scan_tap(phases, chain, ring, 0.0f, 48000.0f, 0.0f, -0.25f),
                    0.5f * 57.0f + 0.5f * 58.0f);
}

TEST(ReadScanTap, OctaveHeadRunsAtHalfRate) {
    MassChain chain = ramp_chain();
    chain.step_phase = 1.0f;
    const ScanOrder ring = build_scan_order(0, 1);
    TapPhases phases{0.0f, 32.0f};
    const float v = read_scan_tap(phases, chain, ring, 1500.0f, 48000.0f, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(phases.main, 2.0f);
    EXPECT_FLOAT_EQ(phases.octave, 33.0f);
    EXPECT_FLOAT_EQ(v, 2.0f + 0.5f * 33.0f);
}

TEST(ReadScanTap, NonFinitePhaseRestartsAtZero) {
    MassChain chain = ramp_chain();
    chain.step_phase = 1.0f;
    const ScanOrder ring = build_scan_order(0, 1);
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        TapPhases phases{5.0f, 40.0f};
        // The octave mix has to be nonzero here, as the octave head would otherwise stay at 40.
        // Both heads end on mass 0, whose value is 0.
        const float v = read_scan_tap(phases, chain, ring, bad, 48000.0f, 1.0f, 0.0f);
        EXPECT_EQ(phases.main, 0.0f);
        EXPECT_EQ(phases.octave, 0.0f);
        EXPECT_EQ(v, 0.0f);
    }
}

TEST(ReadScanForDisplay, TwoMainPeriodsAndOneOctavePeriod) {
    std::array<float, kMassCount> positions{};
    for (int i = 0; i < kMassCount; ++i) {
        positions[i] = static_cast<float>(i);
    }
    const ScanOrder ring = build_scan_order(0, 1);
    const std::vector<float> plain = read_scan_for_display(512, 64.0f, positions, ring, 0.0f);
    ASSERT_EQ(plain.size(), 512u);
    EXPECT_FLOAT_EQ(plain[0], 0.0f);
    // The 512 points cover 128 masses, so 4 points make one mass and point 256 starts the second
    // period.
    EXPECT_FLOAT_EQ(plain[4], 1.0f);
    EXPECT_FLOAT_EQ(plain[256], 0.0f);
    const std::vector<float> mixed = read_scan_for_display(512, 64.0f, positions, ring, 1.0f);
    EXPECT_FLOAT_EQ(mixed[0], 32.0f);
    // At point 8 the main head is at mass 2 and the octave head, starting at 32 and moving half as
    // fast, at 33.
    EXPECT_FLOAT_EQ(mixed[8], 2.0f + 33.0f);
}

} // namespace
} // namespace vorlane
