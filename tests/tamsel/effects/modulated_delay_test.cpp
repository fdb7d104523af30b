#include "tamsel/src/effects/modulated_delay.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tamsel {
namespace {

TEST(ModulatedDelay, RingLengths) {
    EXPECT_EQ(new_modulated_delay(0.04f, 44100.0f).ring.size(), 1764u);
    EXPECT_EQ(new_modulated_delay(0.03f, 48000.0f).ring.size(), 1440u);
    EXPECT_EQ(new_modulated_delay(0.03f, 10.0f).ring.size(), 2u);
}

// Delay 5 ms and depth 15 ms at 44.1 kHz: the depth is held to 219.5 samples (centre 220.5
// less one), so at the sweep's shortest point the read sits one sample behind the newest.
TEST(ModulatedDelay, ChorusReadNeverReachesTheNewestSample) {
    ModulatedDelay chorus = new_modulated_delay(0.04f, 44100.0f);
    chorus.phase = 0.75f;
    const StereoSample first = process_chorus(chorus, 1.0f, 1.0f, 0.0f, 15.0f, 5.0f, 44100.0f);
    const StereoSample second = process_chorus(chorus, 0.0f, 0.0f, 0.0f, 15.0f, 5.0f, 44100.0f);
    EXPECT_EQ(first.left, 0.0f);
    EXPECT_NEAR(second.left, 1.0f, 1e-4f);
}

// With no sweep the flanger is a comb: echoes every delay + 1 samples, scaled by the feedback.
TEST(ModulatedDelay, FlangerFeedsBack) {
    ModulatedDelay flanger = new_modulated_delay(0.03f, 1000.0f);
    // Depth 0 and delay 3 ms at 1 kHz: 3 samples, read 4 behind this input.
    std::vector<float> out;
    for (int i = 0; i < 13; ++i) {
        out.push_back(
            process_flanger(flanger, i == 0 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.5f, 1000.0f)
                .left);
    }
    for (int i = 0; i < 13; ++i) {
        const float expected = i == 4 ? 1.0f : i == 8 ? 0.5f : i == 12 ? 0.25f : 0.0f;
        EXPECT_FLOAT_EQ(out[i], expected) << i;
    }
}

// Many samples of the sweep at once land where as many single steps land, bit for bit: across
// wraps, backwards, at steps near a whole cycle, standing still and from a NaN rate.
TEST(ModulatedDelay, ASweepOverManySamplesStepsAsOneAtATime) {
    const float rate = 48000.0f;
    for (const float hz : {0.3f, 5.0f, -2.0f, 23000.0f, 47999.0f, 0.0f, std::nanf("")}) {
        for (const float start : {0.0f, 0.5f, 0.9999f}) {
            for (const std::uint32_t samples : {7u, 8u, 9u, 1000u}) {
                ModulatedDelay many = new_modulated_delay(0.001f, rate);
                ModulatedDelay single = many;
                many.phase = single.phase = start;
                advance_sweep(many, hz, rate, samples);
                for (std::uint32_t n = 0; n < samples; ++n) {
                    advance_sweep(single, hz, rate, 1);
                }
                EXPECT_EQ(std::bit_cast<std::uint32_t>(many.phase),
                          std::bit_cast<std::uint32_t>(single.phase))
                    << hz << " Hz from " << start << " over " << samples;
            }
        }
    }
}

// A block gives what one sample at a time gives, bit for bit, in pieces of every parity across
// chunk ends and ring wraps: with sweeps that stay clear of the longest delay and with sweeps
// that reach it.
TEST(ModulatedDelay, ABlockRunsAsOneSampleAtATime) {
    const float rate = 1000.0f;
    struct Case {
        bool flanger;
        float depth_ms;
        float delay_ms;
    };
    for (const Case c :
         {Case{false, 3.0f, 12.0f}, Case{false, 11.9f, 25.0f}, Case{false, 15.0f, 25.0f},
          Case{true, 7.0f, 15.0f}, Case{true, 14.5f, 15.0f}}) {
        ModulatedDelay block = new_modulated_delay(c.flanger ? 0.03f : 0.04f, rate);
        ModulatedDelay single = block;
        std::vector<float> left(600);
        std::vector<float> right(600);
        std::uint32_t noise = 12345u;
        for (std::size_t n = 0; n < left.size(); ++n) {
            noise = noise * 1664525u + 1013904223u;
            left[n] = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
            right[n] = 0.25f - left[n] * left[n];
        }
        std::vector<StereoSample> expected;
        for (std::size_t n = 0; n < left.size(); ++n) {
            expected.push_back(c.flanger ? process_flanger(single, left[n], right[n], 7.0f,
                                                           c.depth_ms, c.delay_ms, 0.7f, rate)
                                         : process_chorus(single, left[n], right[n], 7.0f,
                                                          c.depth_ms, c.delay_ms, rate));
        }
        std::uint32_t first = 0;
        for (const std::uint32_t piece : {1u, 2u, 7u, 64u, 65u, 130u, 331u}) {
            float* const l = left.data() + first;
            float* const r = right.data() + first;
            if (c.flanger) {
                process_flanger_block(block, l, r, piece, 7.0f, c.depth_ms, c.delay_ms, 0.7f, rate);
            } else {
                process_chorus_block(block, l, r, piece, 7.0f, c.depth_ms, c.delay_ms, rate);
            }
            first += piece;
        }
        ASSERT_EQ(first, left.size());
        for (std::size_t n = 0; n < left.size(); ++n) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(left[n]),
                      std::bit_cast<std::uint32_t>(expected[n].left))
                << c.flanger << " " << c.depth_ms << " " << n;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(right[n]),
                      std::bit_cast<std::uint32_t>(expected[n].right))
                << c.flanger << " " << c.depth_ms << " " << n;
        }
    }
}

} // namespace
} // namespace tamsel
