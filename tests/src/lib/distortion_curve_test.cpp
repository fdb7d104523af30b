#include "tamsel/src/effects/distortion.hpp"
#include "tamsel/src/params/factory_preset_choice.hpp"
#include "tests/src/lib/bank_render.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorlane {
namespace {

// The antiderivative as the library computes it, the reference for the distortion's polynomials.
double exact_log_cosh(double v) {
    const double a = std::fabs(v);
    return std::log1p(std::exp(-2.0 * a)) + a - 0.6931471805599453;
}

// Every factory sound with every effect, through the distortion from its gentlest to its hardest
// drive: the polynomial curve stays below -120 dB of full scale from the exact one.
TEST(DistortionCurve, EveryFactorySoundMatchesTheExactCurve) {
    constexpr float rate = 48000.0f;
    double worst = 0.0;
    for (std::uint8_t row = 0; row < tamsel::factory_preset_count; ++row) {
        const std::vector<float> sound = testing::render_factory_sound(row);
        for (float drive : {1.0f, 4.0f, 20.0f}) {
            tamsel::DistortionState fast_l;
            tamsel::DistortionState fast_r;
            tamsel::DistortionState exact_l;
            tamsel::DistortionState exact_r;
            double row_worst = 0.0;
            for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
                const tamsel::StereoSample x{sound[i], sound[i + 1]};
                const tamsel::StereoSample fast =
                    tamsel::process_distortion_pair(fast_l, fast_r, x, drive, 0.5f, 1.0f, rate);
                const float u_l = tamsel::driven_input(x.left, drive);
                const float u_r = tamsel::driven_input(x.right, drive);
                const float exact[2] = {
                    tamsel::distort(exact_l, x.left, u_l, exact_log_cosh(u_l), 0.5f, 1.0f, rate),
                    tamsel::distort(exact_r, x.right, u_r, exact_log_cosh(u_r), 0.5f, 1.0f, rate)};
                row_worst = std::max({row_worst, std::abs(double(fast.left) - exact[0]),
                                      std::abs(double(fast.right) - exact[1])});
            }
            EXPECT_LT(20.0 * std::log10(row_worst), -120.0)
                << "row " << int(row) << " drive " << drive;
            worst = std::max(worst, row_worst);
        }
    }
    std::printf("largest difference from the exact curve: %.1f dB of full scale\n",
                20.0 * std::log10(worst));
}

} // namespace
} // namespace vorlane
