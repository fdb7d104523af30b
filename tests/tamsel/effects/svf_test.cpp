/*
 * Checks the svf filter through process_svf and its two-channel form process_svf_pair. Mode 0 is
 * low-pass, 1 high-pass, 2 band-pass and 3 notch, and some cases use the relations between these
 * outputs to see gains that no call returns. An SvfState holds both the signal memories and the
 * values kept from the last cutoff, resonance and rate. The comparisons therefore give the same
 * input, in the same order, to states that should behave alike.
 */
#include "tamsel/src/effects/svf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tamsel {
namespace {

constexpr float rate = 44100.0f;

TEST(Svf, CutoffIsLimitedToItsRange) {
    struct Case {
        float cutoff;
        float expected;
    };
    // The upper limit is 0.45 of the rate, 0.45 * 44100 = 19845, and the lower one is 20 Hz, where
    // NaN lands too.
    const Case cases[] = {
        {30000.0f, 19845.0f},
        {5.0f, 20.0f},
        {std::numeric_limits<float>::quiet_NaN(), 20.0f},
        {1000.0f, 1000.0f},
    };
    for (const Case& c : cases) {
        SvfState state;
        process_svf(state, 0.0f, c.cutoff, 0.0f, rate);
        EXPECT_FLOAT_EQ(state.cached_cutoff, c.expected) << c.cutoff;
        EXPECT_FLOAT_EQ(state.g, std::tan(std::numbers::pi_v<float> * c.expected / rate));
    }
}

// The notch is x - k*bp, so k shows on any sample where the band-pass is not zero.
float measured_k(float resonance) {
    SvfState band;
    SvfState notch;
    band.mode = 2;
    notch.mode = 3;
    // Both filters take one sample of 1 from rest, so n = 1 - k*bp and k = (1 - n) / bp.
    const float bp = process_svf(band, 1.0f, 1000.0f, resonance, rate);
    const float n = process_svf(notch, 1.0f, 1000.0f, resonance, rate);
    return (1.0f - n) / bp;
}

TEST(Svf, ResonanceIsLimitedToItsRange) {
    // These values fit k = 2 - 2 * resonance with limits: 0.5 gives 1, resonance 1 gives 0.02
    // instead of 0, and -1 gives 2 instead of 4.
    EXPECT_NEAR(measured_k(1.0f), 0.02f, 1e-4f);
    EXPECT_NEAR(measured_k(5.0f), 0.02f, 1e-4f);
    EXPECT_NEAR(measured_k(-1.0f), 2.0f, 1e-4f);
    EXPECT_NEAR(measured_k(0.5f), 1.0f, 1e-4f);
}

TEST(Svf, NonFiniteStateRestartsFromRest) {
    SvfState broken;
    broken.ic1 = std::numeric_limits<float>::infinity();
    broken.ic2 = std::numeric_limits<float>::quiet_NaN();
    SvfState fresh;
    for (int i = 0; i < 64; ++i) {
        const float x = std::sin(0.1f * static_cast<float>(i));
        const float out = process_svf(broken, x, 800.0f, 0.7f, rate);
        ASSERT_TRUE(std::isfinite(out));
        // Equal from the very first sample, so the broken memories must be dropped before they
        // reach any output.
        EXPECT_EQ(out, process_svf(fresh, x, 800.0f, 0.7f, rate));
    }
}

// The pair must give each channel exactly what its own filter gives, in every mode, through
// parameter changes and a channel whose memories broke.
TEST(Svf, PairMatchesTwoSingleFilters) {
    for (std::uint8_t mode = 0; mode < 5; ++mode) {
        SvfState single_l;
        SvfState single_r;
        SvfState pair_l;
        SvfState pair_r;
        // pair_r.mode keeps its default, so the right channel can only match in every mode if the
        // pair takes its mode from the left state.
        single_l.mode = single_r.mode = pair_l.mode = mode;
        for (int i = 0; i < 300; ++i) {
            // Only the right memory breaks, and the left channel must go on undisturbed. This
            // comes before the cutoff change at 150 and the resonance change at 200, so each event
            // is met separately.
            if (i == 120) {
                single_r.ic1 = pair_r.ic1 = std::numeric_limits<float>::quiet_NaN();
            }
            const float x_l = std::sin(0.07f * static_cast<float>(i));
            const float x_r = std::cos(0.31f * static_cast<float>(i));
            const float cutoff = i < 150 ? 700.0f : 3000.0f;
            const float resonance = i < 200 ? 0.3f : 0.95f;
            const StereoSample out =
                process_svf_pair(pair_l, pair_r, {x_l, x_r}, cutoff, resonance, rate);
            ASSERT_EQ(out.left, process_svf(single_l, x_l, cutoff, resonance, rate)) << i;
            ASSERT_EQ(out.right, process_svf(single_r, x_r, cutoff, resonance, rate)) << i;
        }
    }
}

// Against the same filter with its caches emptied before every sample: resonance alone, cutoff
// alone and the rate alone must each reach the gains.
TEST(Svf, KeptGainsFollowEveryCutoffResonanceAndRateChange) {
    struct Step {
        float cutoff;
        float resonance;
        float rate;
    };
    const Step steps[] = {{800.0f, 0.2f, rate},      {800.0f, 0.9f, rate},   {2000.0f, 0.9f, rate},
                          {2000.0f, 0.9f, 96000.0f}, {2000.0f, -1.0f, rate}, {5.0f, 0.5f, rate}};
    SvfState kept;
    kept.mode = 1;
    int n = 0;
    for (const Step& s : steps) {
        for (int i = 0; i < 8; ++i, ++n) {
            // The copy is taken before kept runs this sample, so both have the same signal
            // memories. NaN compares equal to nothing, so the copy has to work its gains out
            // again.
            SvfState uncached = kept;
            uncached.cached_cutoff = std::numeric_limits<float>::quiet_NaN();
            uncached.cached_k = std::numeric_limits<float>::quiet_NaN();
            const float x = std::sin(0.3f * static_cast<float>(n));
            const float expected = process_svf(uncached, x, s.cutoff, s.resonance, s.rate);
            ASSERT_EQ(process_svf(kept, x, s.cutoff, s.resonance, s.rate), expected) << n;
        }
    }
}

TEST(Svf, NotchIsLowPassPlusHighPass) {
    SvfState states[4];
    for (int mode = 0; mode < 4; ++mode) {
        states[mode].mode = static_cast<std::uint8_t>(mode);
    }
    for (int i = 0; i < 200; ++i) {
        const float x = std::sin(0.05f * static_cast<float>(i)) + 0.3f * std::sin(1.3f * i);
        float out[4];
        for (int mode = 0; mode < 4; ++mode) {
            out[mode] = process_svf(states[mode], x, 2000.0f, 0.4f, rate);
        }
        EXPECT_NEAR(out[3], out[0] + out[1], 1e-5f);
    }
}

// Low-pass and notch pass DC, high-pass and band-pass block it; an unknown mode is low-pass.
TEST(Svf, ResponsesSettleOnDc) {
    struct Case {
        std::uint8_t mode;
        float expected;
    };
    const Case cases[] = {{0, 1.0f}, {1, 0.0f}, {2, 0.0f}, {3, 1.0f}, {9, 1.0f}};
    for (const Case& c : cases) {
        SvfState state;
        state.mode = c.mode;
        float out = 0.0f;
        // 20000 samples are about 0.45 s, or some 227 periods of the 500 Hz cutoff, so the
        // start-up swing has died away before the last output is checked.
        for (int i = 0; i < 20000; ++i) {
            out = process_svf(state, 1.0f, 500.0f, 0.2f, rate);
        }
        EXPECT_NEAR(out, c.expected, 1e-4f) << int(c.mode);
    }
}

} // namespace
} // namespace tamsel
