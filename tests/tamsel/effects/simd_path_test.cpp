#include "platform/plugin/denormal_guard.hpp"
#include "tamsel/src/effects/chain_config.hpp"
#include "tamsel/src/effects/effects_chain.hpp"
#include "tamsel/src/effects/simd_path.hpp"
#include "tests/support/fx_settings_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tamsel {
namespace {

using vorlane::testing::every_eq_stage;
using vorlane::testing::every_mix;

constexpr float rate = 48000.0f;
constexpr EffectFlags all_on{true, true, true, true, true, true, true};

// Every effect on at mix 0.5 over a loud swept tone with bursts of silence, in blocks of sizes
// from 1 to 100 (across the effects' chunks and their rings' wraps), with the chain reordered,
// two effects switched off and on again to take the fading samples, and settings moved
// between blocks; left and right one after another.
std::vector<float> render_every_effect() {
    const platform::plugin::DenormalGuard guard;
    EffectsChain chain = new_effects_chain(rate);
    EffectOrder order = default_effect_order;
    apply_chain_configuration(chain, order, all_on, 0.01f);
    FxSettings s = every_eq_stage(every_mix(0.5f));
    s.dist_drive = 12.0f;
    s.delay_feedback = 0.8f;
    s.flanger_feedback = 0.7f;
    s.delay_time = 0.003f;
    std::vector<float> out;
    std::uint32_t seed = 7;
    std::uint64_t i = 0;
    for (int block = 0; block < 600; ++block) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t count = 1 + (seed >> 8) % 100;
        if (block == 200) {
            std::swap(order[0], order[5]);
            apply_chain_configuration(
                chain, order, EffectFlags{false, true, true, false, true, true, true}, 0.0f);
        } else if (block == 260) {
            apply_chain_configuration(chain, order, all_on, 0.0f);
        }
        s.fxfilter_mode = static_cast<std::uint8_t>(block / 150);
        s.delay_time = 0.003f + 0.0005f * static_cast<float>(block % 7);
        std::vector<float> left(count);
        std::vector<float> right(count);
        const bool silent = block % 50 >= 45;
        for (std::uint32_t n = 0; n < count; ++n, ++i) {
            const float t = static_cast<float>(i);
            left[n] = silent ? 0.0f : 0.9f * std::sin(0.001f * t + 1e-7f * t * t);
            right[n] = silent ? 0.0f : 0.7f * std::sin(0.0173f * t);
        }
        process_effects_block(chain, left.data(), right.data(), count, s);
        settle_silent_effects(chain);
        out.insert(out.end(), left.begin(), left.end());
        out.insert(out.end(), right.begin(), right.end());
    }
    return out;
}

class EffectsSimdPath : public ::testing::Test {
protected:
    void TearDown() override { force_simd_path(initial_); }
    SimdPath initial_ = simd_path();
};

// Fusing no multiply-add, the AVX2 build works each sample out as the baseline does.
TEST_F(EffectsSimdPath, BothBuildsGiveTheSameSamples) {
    if (!avx2_fma_supported()) {
        GTEST_SKIP() << "this processor has no AVX2 + FMA";
    }
    ASSERT_TRUE(force_simd_path(SimdPath::Sse2));
    const std::vector<float> baseline = render_every_effect();
    ASSERT_TRUE(force_simd_path(SimdPath::Avx2Fma));
    const std::vector<float> wide = render_every_effect();
    ASSERT_EQ(baseline.size(), wide.size());
    float loudest = 0.0f;
    for (std::size_t n = 0; n < baseline.size(); ++n) {
        ASSERT_EQ(std::memcmp(&baseline[n], &wide[n], sizeof(float)), 0)
            << "sample " << n << ": " << baseline[n] << " and " << wide[n];
        loudest = std::max(loudest, std::abs(baseline[n]));
    }
    // Sounding, or the comparison would prove nothing.
    EXPECT_GT(loudest, 0.1f);
}

} // namespace
} // namespace tamsel
