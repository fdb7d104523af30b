#include "src/dsp/simd_path.hpp"
#include "tests/src/lib/bank_render.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane {
namespace {

// Restores the path chosen at load when a test ends.
class SimdPathTest : public ::testing::Test {
protected:
    void TearDown() override { force_simd_path(initial_); }
    SimdPath initial_ = simd_path();
};

TEST_F(SimdPathTest, TheBestPathTheProcessorRunsIsChosen) {
    EXPECT_EQ(simd_path(), avx2_fma_supported() ? SimdPath::Avx2Fma : SimdPath::Sse2);
    EXPECT_TRUE(force_simd_path(SimdPath::Sse2));
    EXPECT_EQ(simd_path(), SimdPath::Sse2);
}

// The AVX2 + FMA build differs from the baseline by less than -120 dB of full scale on every
// factory sound with every effect (fusing no multiply-add, it gives the same samples).
TEST_F(SimdPathTest, BothBuildsRenderEveryFactorySoundAlike) {
    if (!avx2_fma_supported()) {
        GTEST_SKIP() << "this processor has no AVX2 + FMA";
    }
    double worst = -INFINITY;
    double loudest = 0.0;
    for (std::uint8_t row = 1; row <= 85; ++row) {
        ASSERT_TRUE(force_simd_path(SimdPath::Sse2));
        const std::vector<float> baseline = testing::render_factory_sound(row);
        ASSERT_TRUE(force_simd_path(SimdPath::Avx2Fma));
        const std::vector<float> wide = testing::render_factory_sound(row);
        const double db = testing::difference_db(baseline, wide);
        EXPECT_LT(db, -120.0) << "row " << int(row);
        worst = std::max(worst, db);
        for (float x : baseline) {
            loudest = std::max(loudest, static_cast<double>(std::abs(x)));
        }
    }
    // Sounding, or the comparison would prove nothing.
    EXPECT_GT(loudest, 0.05);
    std::printf("largest difference between the builds: %.1f dB of full scale\n", worst);
}

} // namespace
} // namespace vorlane
