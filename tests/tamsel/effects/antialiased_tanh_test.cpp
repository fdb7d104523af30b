#include "tamsel/src/effects/antialiased_tanh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

namespace tamsel {
namespace {

// The slope as double precision gives it, over the step as a float.
float reference(float u, float prev) {
    const auto log_cosh = [](double v) {
        const double a = std::fabs(v);
        return std::log1p(std::exp(-2.0 * a)) + a - 0.6931471805599453;
    };
    return static_cast<float>((log_cosh(u) - log_cosh(prev)) / static_cast<double>(u - prev));
}

float curve(float u, float prev) {
    const float v[5] = {prev, u, u, u, u};
    float out[4];
    antialiased_tanh(v, out, 4);
    return out[0];
}

// Steps near zero, where tanh is small and a plain difference of ln(cosh) would cancel; steps
// across zero, short and long; magnitudes past where e^2|v| leaves the float range.
TEST(AntialiasedTanh, SlopeMatchesDoublePrecisionEverywhere) {
    float worst = 0.0f;
    std::uint32_t seed = 17;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    };
    for (const float scale : {0.003f, 0.3f, 1.0f, 3.0f, 20.0f, 100.0f}) {
        for (int i = 0; i < 50000; ++i) {
            const float u = scale * next();
            const float prev = i % 3 == 0   ? scale * next()
                               : i % 3 == 1 ? u + 0.003f * next()
                                            : -u + 0.01f * next();
            if (std::fabs(u - prev) > 0.001f) {
                const float error = std::fabs(curve(u, prev) - reference(u, prev));
                ASSERT_LT(error, 2.5e-7f) << u << " from " << prev;
                worst = std::fmax(worst, error);
            }
        }
    }
    EXPECT_GT(worst, 0.0f);

    const std::pair<float, float> edges[] = {{0.3f, -0.3f},   {1e-3f, -1e-3f},  {60.0f, -60.0f},
                                             {0.0011f, 0.0f}, {-50.0f, -49.0f}, {1e4f, -2e4f}};
    for (const auto& [u, prev] : edges) {
        EXPECT_NEAR(curve(u, prev), reference(u, prev), 2.5e-7f) << u << " from " << prev;
        EXPECT_EQ(curve(u, prev), -curve(-u, -prev)) << u << " from " << prev;
    }
}

// A step of 0.001 or less, none at all included, takes tanh of its midpoint.
TEST(AntialiasedTanh, SmallStepsTakeTanhOfTheirMidpoint) {
    for (const float u : {0.0f, 1e-6f, -0.03f, 0.2f, -0.9f, 2.0f, 9.0f, -60.0f}) {
        for (const float step : {0.0f, 1e-7f, -0.0004f, 0.001f, -0.001f}) {
            const float prev = u - step;
            const double middle = 0.5 * (static_cast<double>(u) + static_cast<double>(prev));
            EXPECT_NEAR(curve(u, prev), std::tanh(middle), 1.5e-7 + 3e-7 * std::fabs(middle))
                << u << " from " << prev;
            EXPECT_EQ(curve(u, prev), -curve(-u, -prev)) << u << " from " << prev;
        }
    }
    EXPECT_EQ(curve(0.0f, 0.0f), 0.0f);
}

// Each step gets its own curve, whichever group of four it falls in and whatever the steps
// beside it take.
TEST(AntialiasedTanh, EachStepInARunGetsItsOwn) {
    const float v[9] = {0.4f, 0.5f, 0.5005f, 7.0f, 6.9f, 0.01f, 0.0102f, 30.0f, -0.3f};
    float out[8];
    antialiased_tanh(v, out, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[i], curve(v[i + 1], v[i])) << i;
    }
}

} // namespace
} // namespace tamsel
