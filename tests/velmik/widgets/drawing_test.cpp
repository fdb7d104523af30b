/*
 * Calls the drawing helpers on a renderer backed by a fake text engine and compares the recorded
 * display list with exact geometry, colours and paths. The fixture's accessors reach the single
 * geometry command and its single stroke, which the polyline tests inspect. Expected paths are
 * relative to the frame's origin, so origin and path together give the position in the window. The
 * last test covers pointer tracking, which needs no renderer.
 */
#include "platform/gui/testing/fake_text_engine.hpp"
#include "velmik/src/widgets/drag_position.hpp"
#include "velmik/src/widgets/drawing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace velmik {
namespace {

namespace pg = platform::gui;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float pi = std::numbers::pi_v<float>;
const Color orange = Color::rgb8(255, 138, 61);

class Drawing : public ::testing::Test {
protected:
    // Declared before the renderer, which is constructed from it.
    pg::testing::FakeTextEngine engine;
    Renderer renderer{engine};

    const pg::DisplayList& list() const { return renderer.list(); }
    // The reference points into the renderer's current list, so use it before drawing again. With
    // no geometry recorded, at(0) throws after the count has been reported.
    const pg::GeometryCommand& only_geometry() const {
        const auto all = list().all<pg::GeometryCommand>();
        EXPECT_EQ(all.size(), 1u);
        return *all.at(0);
    }
    // std::get throws if the one operation is not a stroke, which fails the test as well.
    const pg::StrokeOp& only_stroke() const {
        const auto& ops = only_geometry().geometry.ops();
        EXPECT_EQ(ops.size(), 1u);
        return std::get<pg::StrokeOp>(ops.at(0));
    }
};

TEST_F(Drawing, FilledShapesDrawOneQuadEach) {
    struct Case {
        const char* name;
        void (*draw)(Renderer&);
        pg::Quad quad;
        Color fill;
    };
    const Color none{0, 0, 0, 0};
    // Quads follow from the arguments. A circle at (50, 40) with radius 3 is a 6 x 6 quad at (47,
    // 37) with corner radius 3. A line is 1 px thick and centred on its coordinate, so y = 10
    // gives a top edge of 9.5.
    const Case cases[] = {
        {"rect",
         [](Renderer& r) {
             fill_rect(r, {1, 2, 30, 40}, orange);
         },
         {{1, 2, 30, 40}},
         orange},
        {"rounded",
         [](Renderer& r) {
             fill_rounded_rect(r, {1, 2, 30, 40}, orange, 6);
         },
         {{1, 2, 30, 40}, {none, 0, pg::Radius(6)}},
         orange},
        {"circle",
         [](Renderer& r) { fill_circle(r, orange, 50, 40, 3); },
         {{47, 37, 6, 6}, {none, 0, pg::Radius(3)}},
         orange},
        {"hline at y = 10",
         [](Renderer& r) { fill_hline(r, orange, 4, 10, 20); },
         {{4, 9.5f, 20, 1}},
         orange},
        {"vline at x = 10",
         [](Renderer& r) { fill_vline(r, orange, 10, 4, 20); },
         {{9.5f, 4, 1, 20}},
         orange},
        {"panel",
         [](Renderer& r) {
             fill_panel_rect(r, {0, 0, 200, 100});
         },
         {{0, 0, 200, 100}, {Color::rgb8(36, 40, 45), 1, pg::Radius(8)}},
         Color::rgb8(14, 15, 17)},
    };
    for (const Case& c : cases) {
        c.draw(renderer);
        // Taking the list leaves the renderer empty for the next case; otherwise the count of one
        // would fail from the second case on.
        const pg::DisplayList recorded = renderer.take();
        // Fatal, because the next line indexes the first command.
        ASSERT_EQ(recorded.commands.size(), 1u) << c.name;
        const auto& q = std::get<pg::QuadCommand>(recorded.commands[0].draw);
        EXPECT_EQ(q.quad, c.quad) << c.name;
        EXPECT_EQ(std::get<Color>(q.background), c.fill) << c.name;
    }
}

TEST_F(Drawing, ArcsFromTheTopRunFromTheSmallerAngleInEitherOrder) {
    const Path forward = arc_path_from_top(30, 40, 12, 1, 3);
    // The angles are put in order before the arc is built, so swapping them yields an equal path
    // and not the arc's complement.
    EXPECT_EQ(arc_path_from_top(30, 40, 12, 3, 1), forward);
    ASSERT_EQ(forward.segments().size(), 1u);
    const pg::PathSegment& arc = forward.segments()[0];
    EXPECT_EQ(arc.kind, pg::PathSegment::Kind::Arc);
    EXPECT_EQ(arc.point, (Point{30, 40}));
    EXPECT_FLOAT_EQ(arc.radius, 12);
    // Angles given from the top become path angles by subtracting a quarter turn: 1 becomes about
    // -0.571 and 3 about 1.429.
    EXPECT_FLOAT_EQ(arc.start, 1 - pi / 2);
    EXPECT_FLOAT_EQ(arc.end, 3 - pi / 2);
}

TEST_F(Drawing, AnEmptyPolylineLeavesTheRendererUntouched) {
    stroke_points(renderer, {}, orange, 2);
    // The shift of 1 moves x = 5 to 6, which is at the limit, and 9 to 10, which is past it, so no
    // point is left to stroke.
    stroke_points_clipped(renderer, std::vector<Point>{{5, 5}, {9, 5}}, 1, 6, orange, 2);
    EXPECT_TRUE(list().commands.empty());
    // Still one group, so the early exit comes before a new group is opened.
    EXPECT_EQ(list().groups.size(), 1u);
}

TEST_F(Drawing, PolylinesStrokeInAFrameGrownByTheWidth) {
    const std::vector<Point> points = {{10, 20}, {30, 5}, {50, 25}};
    stroke_points(renderer, points, orange, 2);
    const pg::GeometryCommand& g = only_geometry();
    // The points span x 10..50 and y 5..25. Growing each side by the width of 2 puts the origin at
    // (8, 3) and makes the size 44 x 24, which leaves room for round caps and joins.
    EXPECT_EQ(g.origin, (Point{8, 3}));
    EXPECT_EQ(g.geometry.frame_size(), (pg::Size{44, 24}));
    const pg::StrokeOp& s = only_stroke();
    EXPECT_EQ(s.stroke,
              (pg::Stroke{orange, 2, pg::LineCap::Round, pg::LineJoin::Round, std::nullopt}));
    // The path in frame coordinates: the window position minus the frame's origin.
    EXPECT_EQ(
        s.path,
        std::move(Path::Builder().move_to({2, 17}).line_to({22, 2}).line_to({42, 22})).build());
}

TEST_F(Drawing, NonFiniteCoordinatesStayOutOfTheBoundsAndBreakTheLine) {
    const float inf = std::numeric_limits<float>::infinity();
    // The finite points have no finite neighbour: NaN and infinity stand between them. Each
    // therefore starts a new subpath and no line is drawn across a gap.
    const std::vector<Point> points = {{10, 20}, {nan, 90}, {30, 5}, {inf, 0}, {50, 25}};
    stroke_points(renderer, points, orange, 1);
    // x from 10..50; y from the finite coordinates (90 and 0 included), so the frame reaches them.
    EXPECT_EQ(only_geometry().origin, (Point{9, -1}));
    using K = pg::PathSegment::Kind;
    std::vector<K> kinds;
    for (const auto& seg : only_stroke().path.segments())
        kinds.push_back(seg.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::MoveTo, K::MoveTo, K::MoveTo}));
}

TEST_F(Drawing, ClippedPolylinesShiftAndSkipPointsAtOrPastTheLimit) {
    const std::vector<Point> points = {{0, 0}, {10, 1}, {20, 2}, {nan, 3}, {5, 4}};
    // Shifted by 4, the x values are 4, 14, 24, NaN and 9. The limit of 20 drops 24, and NaN is
    // dropped too, yet the line goes on from 14 to 9 without a break, unlike in stroke_points.
    stroke_points_clipped(renderer, points, 4, 20, orange, 1);
    // The expected path is written in shifted coordinates, then moved by minus the frame's origin:
    // the smallest x is 4 and the smallest y is 0, and a width of 1 puts the origin at (3, -1).
    EXPECT_EQ(only_stroke().path,
              std::move(Path::Builder().move_to({4, 0}).line_to({14, 1}).line_to({9, 4}))
                  .build()
                  .translated({-3, 1}));
}

TEST_F(Drawing, LineSegmentsAreBoundedByTheirEnds) {
    // The ends run right to left, so the bounds must take the smaller x: 20 - 1.5 = 18.5. The size
    // is 20 + 2 x 1.5 = 23 both ways.
    stroke_line_segment(renderer, orange, 40, 10, 20, 30, 1.5f);
    EXPECT_EQ(only_geometry().origin, (Point{18.5f, 8.5f}));
    EXPECT_EQ(only_geometry().geometry.frame_size(), (pg::Size{23, 23}));
}

TEST(DragPosition, ReturnsTheMovementSinceTheLastPosition) {
    DragPosition last{100, 50};
    EXPECT_EQ(track_pointer_delta(last, 104, 47), (pg::Vector{4, -3}));
    // The first call stored its position, so repeating it yields no movement. The next delta
    // counts from there: 90 - 104 = -14 and 60 - 47 = 13.
    EXPECT_EQ(track_pointer_delta(last, 104, 47), (pg::Vector{0, 0}));
    EXPECT_EQ(track_pointer_delta(last, 90, 60), (pg::Vector{-14, 13}));
    EXPECT_EQ(last.x, 90);
    EXPECT_EQ(last.y, 60);
}

} // namespace
} // namespace velmik
