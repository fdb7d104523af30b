#include "tamsel/src/effects/log_cosh_slope.hpp"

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

float slope(float u, float prev) {
    const float v[5] = {prev, u, u, u, u};
    float out[4];
    log_cosh_slopes(v, out, 4);
    return out[0];
}

// Steps near zero, where tanh is small and a plain difference of ln(cosh) would cancel; steps
// across zero, short and long; magnitudes past where e^2|v| leaves the float range.
TEST(LogCoshSlope, MatchesDoublePrecisionEverywhere) {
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
                const float error = std::fabs(slope(u, prev) - reference(u, prev));
                ASSERT_LT(error, 2.5e-7f) << u << " from " << prev;
                worst = std::fmax(worst, error);
            }
        }
    }
    EXPECT_GT(worst, 0.0f);

    const std::pair<float, float> edges[] = {{0.3f, -0.3f},   {1e-3f, -1e-3f},  {60.0f, -60.0f},
                                             {0.0011f, 0.0f}, {-50.0f, -49.0f}, {1e4f, -2e4f}};
    for (const auto& [u, prev] : edges) {
        EXPECT_NEAR(slope(u, prev), reference(u, prev), 2.5e-7f) << u << " from " << prev;
        EXPECT_EQ(slope(u, prev), -slope(-u, -prev)) << u << " from " << prev;
    }
}

// Each slope is the one of its own step, whichever group of four it falls in.
TEST(LogCoshSlope, EachStepInARunGetsItsOwnSlope) {
    const float v[9] = {0.4f, 0.5f, -2.0f, 7.0f, 6.9f, 0.01f, -0.02f, 30.0f, -0.3f};
    float out[8];
    log_cosh_slopes(v, out, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[i], slope(v[i + 1], v[i])) << i;
    }
}

} // namespace
} // namespace tamsel
