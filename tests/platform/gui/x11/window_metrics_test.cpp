/*
 * Checks the limits on zoom, host scale and sizes, and the conversion between logical and physical
 * sizes. The sane_ functions refuse a bad value with nullopt, whereas physical_size always has to
 * give a usable size and so rounds and clamps.
 */
#include "platform/gui/x11/window_metrics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform::gui::x11 {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

TEST(WindowMetrics, OnlyFiniteValuesInRangeAreTaken) {
    for (const float z : {0.25f, 1.0f, 1.25f, 4.0f})
        EXPECT_EQ(sane_zoom(z), z);
    // 0.2499 and 4.01 sit just outside the accepted ends 0.25 and 4. NaN needs its own case
    // because it compares false with both bounds.
    for (const float z : {NAN, inf, -inf, 0.0f, -1.0f, 0.2499f, 4.01f, 1e-30f, 1e30f})
        EXPECT_EQ(sane_zoom(z), std::nullopt) << z;
    for (const double h : {0.5, 2.0, 4.0})
        EXPECT_EQ(sane_host_scale(h), h);
    for (const double h : {0.0, 0.49, 4.1, double(NAN), double(inf)})
        EXPECT_EQ(sane_host_scale(h), std::nullopt) << h;
    EXPECT_EQ(sane_host_size(1, 8192), (PhysicalSize{1, 8192}));
    // Either side alone is enough to refuse the size.
    for (const auto& [w, h] : {std::pair{0u, 500u}, {500u, 0u}, {8193u, 500u}, {500u, 4000000000u}})
        EXPECT_EQ(sane_host_size(w, h), std::nullopt) << w << "x" << h;
}

TEST(WindowMetrics, PhysicalSizesRoundAndStayWithinWhatTheServerTakes) {
    const struct {
        Size logical;
        double scale;
        PhysicalSize physical;
    } cases[] = {
        {{1100, 700}, 1, {1100, 700}},
        {{1100, 700}, 1.25, {1375, 875}},
        {{1100, 700}, 2.5, {2750, 1750}},
        {{901, 601}, 1.5, {1352, 902}}, // halves round away from zero
        {{1e9f, 10}, 4, {8192, 40}},    // huge sides clamp
        {{0, -5}, 2, {1, 1}},           // never an empty window
        {{NAN, inf}, 1, {1, 1}},        // nothing non-finite reaches the server
    };
    for (const auto& c : cases)
        EXPECT_EQ(physical_size(c.logical, c.scale), c.physical)
            << c.logical.width << "x" << c.logical.height << " at " << c.scale;
    // The way back divides: 1375 / 1.25 = 1100 and 875 / 1.25 = 700.
    EXPECT_EQ(logical_size({1375, 875}, 1.25), (Size{1100, 700}));
}

} // namespace
} // namespace platform::gui::x11
