#include "tamsel/src/effects/modulated_delay.hpp"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

TEST(ModulatedDelay, RingLengths) {
    EXPECT_EQ(new_modulated_delay(0.04f, 44100.0f).left.size(), 1764u);
    EXPECT_EQ(new_modulated_delay(0.03f, 48000.0f).right.size(), 1440u);
    EXPECT_EQ(new_modulated_delay(0.03f, 10.0f).left.size(), 2u);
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

} // namespace
} // namespace tamsel
