/*
 * Tests how a list of samples becomes a drawn waveform. The local draw() builds a view, renders it
 * into fixed bounds and returns the display list in a Drawn, whose two accessors pick out the
 * stroked lines and the quads beyond the fixed decoration. The expected heights follow one rule: y
 * = 26 - 18 * sample / scale, where the scale is the finite peak or the floor, whichever is
 * larger.
 */
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "tests/velmik/widgets/stroked_lines.hpp"
#include "velmik/src/widgets/waveform_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmik {
namespace {

namespace pg = platform::gui;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
// Inner area 200 x 36 from (8, 8): centre line at y = 26.
constexpr pg::Rect bounds{0, 0, 216, 52};

// Owns the display list, and both accessors copy points and rectangles out of it, so their results
// stay valid after a temporary Drawn is gone.
struct Drawn {
    pg::DisplayList list;
    std::vector<std::vector<pg::Point>> lines() const { return test::stroked_lines(list); }
    // Quads after the backdrop and the centre line: division lines, then tint columns.
    std::vector<pg::Rect> extra_quads() const {
        std::vector<pg::Rect> out;
        const auto quads = list.all<pg::QuadCommand>();
        // The first two quads are drawn in every case; a list with nothing after them gives an
        // empty result.
        for (std::size_t k = 2; k < quads.size(); ++k)
            out.push_back(quads[k]->quad.bounds);
        return out;
    }
};

Drawn draw(std::vector<float> samples, float floor = 0.001f, std::uint64_t divisions = 1) {
    WaveformView v(std::move(samples));
    v.peak_floor = floor;
    v.set_divisions(divisions);
    pg::testing::FakeTextEngine text;
    pg::Renderer r(text);
    draw_wave_view(r, bounds, v);
    return {r.take()};
}

TEST(WaveformView, ShortListsAndDivisionsDrawOnlyTheBackdrop) {
    EXPECT_TRUE(draw({}).lines().empty());
    EXPECT_TRUE(draw({0.7f}).lines().empty());
    EXPECT_TRUE(draw({0.7f}).extra_quads().empty());
    // Two parts need one line between them, centred at 8 + 200 / 2 = 108. It appears although a
    // single sample is too short for a waveform.
    const auto halves = draw({0.7f}, 0.001f, 2).extra_quads();
    ASSERT_EQ(halves.size(), 1u);
    EXPECT_NEAR(halves[0].x + halves[0].width / 2, 108, 1e-4f);
    EXPECT_TRUE(draw({0.7f}, 0.001f, 0).extra_quads().empty()); // 0 parts count as 1
}

TEST(WaveformView, PeakScalesToTheEdgeAndTheLastPointShowsTheLastSample) {
    const auto lines = draw({0.0f, 0.3f, -1.0f, 0.5f}).lines();
    ASSERT_EQ(lines.size(), 1u);
    // The point count follows the width, not the four samples: 200 pixels need 201 points to
    // include both ends.
    ASSERT_EQ(lines[0].size(), 201u);
    EXPECT_FLOAT_EQ(lines[0].back().x, 208);
    // The peak is 1, taken from the negative sample, so 0.5 lands 9 above the centre, at 17.
    EXPECT_FLOAT_EQ(lines[0].back().y, 26 - 18 * 0.5f);
    EXPECT_FLOAT_EQ(lines[0].front().y, 26);

    EXPECT_FLOAT_EQ(draw({0.0f, 2.0f}, 0.5f).lines()[0].back().y, 8); // peak above the floor
    // Here the peak 0.25 is below the floor 0.5, so the floor sets the scale and the line reaches
    // at most 18 * 0.25 / 0.5 = 9 from the centre. Quiet material therefore looks quiet.
    const auto quiet = draw({0.25f, -0.25f, 0.1f}, 0.5f).lines();
    for (const pg::Point& p : quiet.at(0))
        EXPECT_LE(std::fabs(p.y - 26), 9 + 1e-4f); // within the middle half
}

TEST(WaveformView, SilenceLiesOnTheCentreLineWithoutTint) {
    // The peak is 0 here, yet every point must still come out finite and exactly on the centre.
    const Drawn d = draw(std::vector<float>(64, 0.0f));
    EXPECT_TRUE(d.extra_quads().empty());
    const auto lines = d.lines();
    for (const pg::Point& p : lines.at(0))
        EXPECT_FLOAT_EQ(p.y, 26);
}

TEST(WaveformView, NonFiniteSamplesBreakTheLineAndLeaveThePeakAlone) {
    // The two non-finite samples split the list into 0, 1 then 1, 0.5 then -1, 0.5, hence three
    // lines. An infinite peak would instead have flattened all of them.
    const auto lines = draw({0.0f, 1.0f, nan, 1.0f, 0.5f, inf, -1.0f, 0.5f}).lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines)
        for (const pg::Point& p : line) {
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_GE(p.y, 8 - 1e-4f); // scaled by the finite peak 1
            EXPECT_LE(p.y, 44 + 1e-4f);
        }
    EXPECT_FLOAT_EQ(lines.back().back().y, 26 - 18 * 0.5f);
}

} // namespace
} // namespace velmik
