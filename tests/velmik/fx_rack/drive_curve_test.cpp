/*
 * Pins the sampled drive curve at its ends and middle for a mild and a strong drive.
 */
#include "velmik/src/fx_rack/drive_curve.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velmik {
namespace {

TEST(DriveCurve, RunsFromMinusOneThroughZeroToOneSteeperWithDrive) {
    for (const float drive : {1.0f, 20.0f}) {
        const auto points = build_drive_curve(drive);
        ASSERT_EQ(points.size(), 65u);
        EXPECT_FLOAT_EQ(points[0], -1) << drive;
        EXPECT_NEAR(points[32], 0, 1e-7f) << drive;
        EXPECT_FLOAT_EQ(points[64], 1) << drive;
    }
    // On a straight line index 40 would be 40 / 32 - 1 = 0.25, and index 36 just 0.125.
    EXPECT_NEAR(build_drive_curve(1)[40], 0.25f, 0.08f); // gentle: near the straight line
    EXPECT_GT(build_drive_curve(20)[36], 0.95f);         // nearly a step
    // Both bounds are inclusive: 10 to 12 gives three points.
    EXPECT_TRUE(tanh_curve_points(3, std::tanh(3.0f), 5, 4).empty());
    EXPECT_EQ(tanh_curve_points(3, std::tanh(3.0f), 10, 12).size(), 3u);
}

} // namespace
} // namespace velmik
