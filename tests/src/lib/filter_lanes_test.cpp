#include "src/lib/filter_lanes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorlane {
namespace {

bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// A voice's filter as the voice loop leaves it: gains for its own cutoff and resonance, a pan and
// some history in its memories.
Voice filtered_voice(std::size_t index) {
    const int i = static_cast<int>(index);
    Voice v;
    const float cutoff = 150.0f * static_cast<float>(i + 1) * static_cast<float>(i + 1);
    v.held.damping =
        tamsel::refresh_svf_pair_gains(v.filter_l, cutoff, 0.15f * static_cast<float>(i), 48000.0f);
    v.held.pan_left = 1.0f - 0.1f * static_cast<float>(i);
    v.held.pan_right = 0.5f + 0.05f * static_cast<float>(i);
    v.filter_l.ic1 = 0.01f * static_cast<float>(i);
    v.filter_l.ic2 = -0.02f * static_cast<float>(i);
    v.filter_r.ic1 = 0.03f;
    v.filter_r.ic2 = 0.004f * static_cast<float>(i);
    return v;
}

// Every lane gives its voice what the stereo filter and the mix give it one voice at a time, for
// each response, with lanes left empty (whose memories wait unchanged), a voice that restarts
// from broken memories, and memories carried across samples.
TEST(FilterLanes, EachLaneFiltersItsVoiceAsThePairDoes) {
    for (std::uint8_t mode = 0; mode <= 3; ++mode) {
        std::array<Voice, FilterGroup::kLanes> lanes;
        std::array<Voice, FilterGroup::kLanes> alone;
        for (std::size_t i = 0; i < FilterGroup::kLanes; ++i) {
            lanes[i] = alone[i] = filtered_voice(i);
        }
        lanes[2].filter_r.ic2 = alone[2].filter_r.ic2 = std::numeric_limits<float>::infinity();
        lanes[6].filter_l.ic1 = alone[6].filter_l.ic1 = std::numeric_limits<float>::quiet_NaN();
        VoiceLanes state;
        for (std::size_t i = 0; i < FilterGroup::kLanes; ++i) {
            take_voice_state(state, i, lanes[i]);
            take_voice_held(state, i, lanes[i]);
        }
        VoiceMix mix;
        float left = 0.0f;
        float right = 0.0f;
        for (int n = 0; n < 64; ++n) {
            FilterGroup group;
            for (std::size_t i = 0; i < FilterGroup::kLanes; ++i) {
                if ((i == 1 && n % 3 != 0) || i == 5) {
                    continue; // lanes without a voice on most samples or on all
                }
                const float x = std::sin(0.3f * static_cast<float>(n + 7 * static_cast<int>(i)));
                const float g = 1.0f - 0.01f * static_cast<float>(n);
                group.rendered[i] = -1;
                group.left[i] = x;
                group.right[i] = -0.5f * x;
                group.gain[i] = g;
                Voice& v = alone[i];
                v.filter_l.mode = mode;
                const tamsel::StereoSample y =
                    tamsel::run_svf_pair(v.filter_l, v.filter_r, {x, -0.5f * x}, v.held.damping);
                left += v.held.pan_left * y.left * g;
                right += v.held.pan_right * y.right * g;
            }
            run_filter_group(group, state, mode, mix);
            ASSERT_EQ(mix.left, left) << "mode " << int(mode) << " at " << n;
            ASSERT_EQ(mix.right, right) << "mode " << int(mode) << " at " << n;
        }
        for (std::size_t i = 0; i < FilterGroup::kLanes; ++i) {
            EXPECT_TRUE(same_bits(state.ic1_l[i], alone[i].filter_l.ic1)) << i;
            EXPECT_TRUE(same_bits(state.ic2_l[i], alone[i].filter_l.ic2)) << i;
            EXPECT_TRUE(same_bits(state.ic1_r[i], alone[i].filter_r.ic1)) << i;
            EXPECT_TRUE(same_bits(state.ic2_r[i], alone[i].filter_r.ic2)) << i;
        }
        EXPECT_TRUE(std::isfinite(state.ic2_r[2]));
        EXPECT_TRUE(std::isfinite(state.ic1_l[6]));
    }
}

} // namespace
} // namespace vorlane
