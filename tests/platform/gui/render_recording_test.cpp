/*
 * Checks the numbers that drawing calls leave behind, without painting anything. Quads, text,
 * strokes and cached geometry go in through the renderer, a path builder or a frame, and the tests
 * read back the resulting display list, path or geometry. Two concerns run through them:
 * coordinates, clips and bounds must come out in window space, and NaN or infinite input must be
 * dropped or clamped before it is stored. The later tests cover group ownership and group hashes,
 * which must repeat for equal input and change with it. Taking the list empties the renderer, so
 * one fixture can record several independent passes.
 */
#include "geist_engine.hpp"
#include "platform/gui/render/renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace platform::gui {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The renderer is built from a reference to the engine, so the engine has to be declared first.
// GoogleTest makes a new fixture for each test, so a recording starts empty.
class Recording : public ::testing::Test {
protected:
    TextEngine engine{test::geist_settings()};
    Renderer renderer{engine};

    // Collects pointers into the renderer's current list. Call it again after recording more
    // instead of keeping an earlier result.
    std::vector<const QuadCommand*> quads() const { return renderer.list().all<QuadCommand>(); }
};

TEST_F(Recording, QuadsAreRecordedInWindowCoordinatesWithTheirClip) {
    const Quad quad{{1, 2, 30, 20}, {Color{1, 0, 0, 1}, 2, Radius(1, 2, 3, 4)}};
    // The clip is opened inside the translation, so it moves too: its corner (0, 0) becomes (10,
    // 100), just as the quad's (1, 2) becomes (11, 102).
    renderer.with_translation({10, 100}, [&] {
        renderer.with_clip({0, 0, 20, 20}, [&] { renderer.fill_quad(quad, Color{0, 0, 1, 1}); });
    });
    ASSERT_EQ(quads().size(), 1u);
    const Command& c = renderer.list().commands[0];
    const auto& q = std::get<QuadCommand>(c.draw);
    EXPECT_EQ(q.quad.bounds, (Rect{11, 102, 30, 20}));
    EXPECT_EQ(q.quad.border, quad.border);
    EXPECT_TRUE(q.quad.snap);
    // With one pixel added, the quad spans x 10 to 42 and y 101 to 123. The clip spans x 10 to 30
    // and y 100 to 120, so 20 by 19 pixels remain from (10, 101).
    EXPECT_EQ(c.clip, (Rect{10, 100, 20, 20}));
    // One pixel of anti-aliasing around the quad, cut by the clip.
    EXPECT_EQ(c.bounds, (Rect{10, 101, 20, 19}));
}

TEST_F(Recording, NonFiniteQuadsAreSkippedAndColoursClamped) {
    // One entry each for a bad position, size, border width and corner radius. Geometry has no
    // sensible replacement value, so the whole quad goes, unlike a bad colour channel further
    // down.
    const Quad bad[] = {
        {{nan, 0, 10, 10}},
        {{0, 0, inf, 10}},
        {{0, 0, 10, 10}, {Color{}, nan, {}}},
        {{0, 0, 10, 10}, {Color{}, 1, Radius(nan)}},
    };
    for (const Quad& q : bad)
        renderer.fill_quad(q, Color{1, 1, 1, 1});
    // A gradient angle counts as geometry: NaN here drops the quad although its bounds are fine.
    Linear skewed;
    skewed.angle = nan;
    renderer.fill_quad({{0, 0, 10, 10}}, skewed.add_stop(0, {}));
    EXPECT_TRUE(quads().empty());

    // Channels are clamped to 0..1 and NaN becomes 0, so the border (2, nan, -1, 0.5) is stored as
    // (1, 0, 0, 0.5) and the fill (nan, 0.5, 7, -2) as (0, 0.5, 1, 0).
    renderer.fill_quad({{0, 0, 10, 10}, {Color{2, nan, -1, 0.5f}, 1, {}}}, Color{nan, 0.5f, 7, -2});
    Linear ramp;
    ramp.angle = std::numbers::pi_v<float>;
    // Stop offsets follow the same rule as channels: NaN becomes 0 and 3 becomes 1. The angle is
    // finite, so this quad is kept.
    ramp.add_stop(nan, {nan, 1, 1, 1}).add_stop(3, {0, 0, 0, 1});
    renderer.fill_quad({{0, 0, 10, 10}}, ramp);
    ASSERT_EQ(quads().size(), 2u);
    EXPECT_EQ(quads()[0]->quad.border.color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(std::get<Color>(quads()[0]->background), (Color{0, 0.5f, 1, 0}));
    const Linear& g = std::get<Linear>(quads()[1]->background);
    EXPECT_EQ(g.stops[0].offset, 0);
    EXPECT_EQ(g.stops[0].color, (Color{0, 1, 1, 1}));
    EXPECT_EQ(g.stops[1].offset, 1);
}

TEST_F(Recording, ANonFiniteTranslationDropsWhatItWouldMove) {
    // Stays in force to the end of the test. The last quad landing at (5, 5) shows that both
    // broken scopes below restored it.
    renderer.push_translation({5, 5});
    renderer.with_translation({nan, 0}, [&] {
        renderer.fill_quad({{0, 0, 4, 4}}, Color{});
        // A finite translation inside the NaN one cannot repair it, since NaN plus 1 is still NaN.
        renderer.with_translation({1, 1}, [&] { renderer.fill_quad({{0, 0, 4, 4}}, Color{}); });
    });
    // Each offset is a finite float, but their sum exceeds the largest float and becomes infinite.
    // The check must therefore look at the accumulated translation, not at each step.
    renderer.with_translation({3.4e38f, 0}, [&] {
        renderer.with_translation({3.4e38f, 0}, [&] {
            renderer.fill_quad({{0, 0, 4, 4}}, Color{});
        });
    });
    renderer.fill_quad({{0, 0, 4, 4}}, Color{});
    ASSERT_EQ(quads().size(), 1u);
    EXPECT_EQ(quads()[0]->quad.bounds, (Rect{5, 5, 4, 4}));
}

TEST_F(Recording, TextRecordsAnchorBoundsFaceAndClip) {
    TextSpec spec = test::spec("Cutoff", 13, {"Geist Mono", Weight::SemiBold});
    spec.bounds = {80, 20};
    spec.align_x = Align::Center;
    // The anchor and the clip passed with the text are both translated: (40, 10) becomes (140, 60)
    // and the clip's corner becomes (100, 50). The size and alignment are recorded as given.
    renderer.with_translation({100, 50}, [&] {
        renderer.fill_text(spec, {40, 10}, Color{1, 1, 1, 1}, {0, 0, 60, 30});
    });
    const auto texts = renderer.list().all<TextCommand>();
    ASSERT_EQ(texts.size(), 1u);
    const TextCommand& t = *texts[0];
    EXPECT_EQ(t.content(), "Cutoff");
    EXPECT_EQ(t.anchor, (Point{140, 60}));
    EXPECT_EQ(t.bounds, (Size{80, 20}));
    // The recorded face is the one resolved, not the one requested: SemiBold goes in and Medium
    // comes out.
    EXPECT_EQ(t.face(), (FaceInfo{"Geist Mono", Weight::Medium}));
    EXPECT_FLOAT_EQ(t.size(), 13);
    EXPECT_EQ(t.align_x, Align::Center);
    EXPECT_EQ(renderer.list().commands[0].clip, (Rect{100, 50, 60, 30}));

    for (Point bad : {Point{nan, 0}, Point{0, inf}})
        renderer.fill_text(spec, bad, Color{}, unbounded_clip());
    for (float size : {nan, inf, 0.0f}) {
        spec.size = size;
        renderer.fill_text(spec, {0, 0}, Color{}, unbounded_clip());
    }
    // Still the one command from above: two bad anchors and three unusable sizes added nothing.
    EXPECT_EQ(renderer.list().commands.size(), 1u);
}

TEST(Path, ANonFinitePointEndsTheSubPath) {
    using K = PathSegment::Kind;
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::vector<K> kinds;
    };
    // A bad point yields no segment, and the next finite point starts a new sub-path with MoveTo
    // even though it came through line_to. Five points with a NaN in the middle thus give four
    // segments.
    const Case cases[] = {
        {"finite", {{0, 0}, {1, 1}, {2, 0}}, {K::MoveTo, K::LineTo, K::LineTo}},
        {"nan in the middle",
         {{0, 0}, {1, 1}, {nan, 2}, {3, 3}, {4, 4}},
         {K::MoveTo, K::LineTo, K::MoveTo, K::LineTo}},
        {"infinite first", {{inf, 0}, {1, 1}, {2, 2}}, {K::MoveTo, K::LineTo}},
        {"all bad", {{nan, nan}, {0, inf}}, {}},
    };
    for (const Case& c : cases) {
        Path::Builder b;
        b.move_to(c.points[0]);
        for (size_t i = 1; i < c.points.size(); ++i)
            b.line_to(c.points[i]);
        const Path path = std::move(b).build();
        std::vector<K> kinds;
        for (const auto& s : path.segments())
            kinds.push_back(s.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }
}

// A line is held apart from the builder's segments: it must hash, compare, bound and move as the
// builder's path through the same two points, or damage and reuse would see a change.
TEST(Path, ALineIsThePathTheBuilderGivesThroughItsEnds) {
    // An ordinary line, one of zero length, and one with a bad start and a bad end. The last two
    // leave a single usable point.
    const std::pair<Point, Point> ends[] = {
        {{1, 2}, {7, 3}}, {{4, 4}, {4, 4}}, {{nan, 2}, {7, 3}}, {{1, 2}, {inf, 3}}};
    for (const auto& [from, to] : ends) {
        const Path built = std::move(Path::Builder().move_to(from).line_to(to)).build();
        const Path line = Path::line(from, to);
        EXPECT_EQ(line, built);
        EXPECT_EQ(line.hash(), built.hash());
        EXPECT_EQ(line.bounds(), built.bounds());
        EXPECT_EQ(line.translated({3, -1}), built.translated({3, -1}));
        // Here the line is translated before its hash is asked for, while the built path was
        // hashed earlier. The order must not affect the result.
        EXPECT_EQ(Path::line(from, to).translated({3, -1}).hash(),
                  Path(built).translated({3, -1}).hash());
    }
}

TEST(Path, BoundsComeFromFiniteSegmentsWithArcsAsCentrePlusRadius) {
    const Path lines =
        std::move(
            Path::Builder().move_to({2, 5}).line_to({nan, 9}).line_to({8, inf}).line_to({6, 1}))
            .build();
    // Only (2, 5) and (6, 1) are finite, giving x 2 to 6 and y 1 to 5.
    EXPECT_EQ(lines.bounds(), (Rect{2, 1, 4, 4}));
    // The arc sweeps just 0.1 radians, yet its bounds are the full circle's, 10 minus and plus 3
    // on both axes.
    const Path arc = std::move(Path::Builder().arc({10, 10}, 3, 0, 0.1f)).build();
    EXPECT_EQ(arc.bounds(), (Rect{7, 7, 6, 6}));
    EXPECT_EQ(std::move(Path::Builder().move_to({4, 4})).build().bounds(), (Rect{4, 4, 0, 0}));
}

TEST(Frame, StrokesWithUnusableWidthOrDashAreSkipped) {
    const Path path = std::move(Path::Builder().move_to({0, 0}).line_to({10, 0})).build();
    auto dash = [](std::initializer_list<float> segments, float offset = 0) {
        Dash d;
        for (float s : segments)
            d.segments[d.count++] = s;
        d.offset = offset;
        return d;
    };
    struct Case {
        const char* name;
        float width;
        std::optional<Dash> dash;
        bool kept;
    };
    // Each rejected case spoils one value and leaves the rest usable, so a failure points at a
    // single check.
    const Case cases[] = {
        {"plain", 1.5f, std::nullopt, true},         {"dashed", 1, dash({3, 2}), true},
        {"nan width", nan, std::nullopt, false},     {"infinite width", inf, std::nullopt, false},
        {"zero width", 0, std::nullopt, false},      {"nan dash", 1, dash({3, nan}), false},
        {"nan offset", 1, dash({3, 2}, nan), false}, {"negative dash", 1, dash({3, -1}), false},
        {"all-zero dash", 1, dash({0, 0}), false},
    };
    for (const Case& c : cases) {
        Frame frame({10, 10});
        frame.stroke(path, {Color{1, 1, 1, 1}, c.width, LineCap::Round, LineJoin::Round, c.dash});
        EXPECT_EQ(std::move(frame).into_geometry().ops().size(), c.kept ? 1u : 0u) << c.name;
    }
}

TEST(Frame, GeometryBoundsCoverTheStrokeAndAntiAliasing) {
    const Path path = std::move(Path::Builder().move_to({10, 10}).line_to({30, 10})).build();
    Frame round({40, 20});
    round.stroke(path, {Color{}, 4, LineCap::Round, LineJoin::Round, std::nullopt});
    // Half the width plus one pixel of anti-aliasing is 3, so the line from (10, 10) to (30, 10)
    // covers x 7 to 33 and y 7 to 13.
    EXPECT_EQ(std::move(round).into_geometry().bounds(), (Rect{7, 7, 26, 6}));
    // A miter may reach the miter limit (10 half widths) past its point.
    Frame miter({40, 20});
    miter.stroke(path, {Color{}, 2, LineCap::Butt, LineJoin::Miter, std::nullopt});
    // Ten half widths of 1 plus one pixel make 11 on each side, so x runs from -1 to 41 and y from
    // -1 to 21. The bounds are not cut to the 40 by 20 frame.
    EXPECT_EQ(std::move(miter).into_geometry().bounds(), (Rect{-1, -1, 42, 22}));
    Frame filled({40, 20});
    filled.fill(std::move(Path::Builder().circle({20, 10}, 5)).build(), Color{});
    EXPECT_EQ(std::move(filled).into_geometry().bounds(), (Rect{14, 4, 12, 12}));
}

TEST_F(Recording, CachesRebuildOnlyWhenClearedOrResized) {
    Cache cache;
    int value = 1;
    // Captures value by reference, so a rebuild draws the radius of that moment while a reused
    // geometry keeps the old one.
    auto body = [&](Frame& f) {
        f.fill(std::move(Path::Builder().circle({10, 10}, static_cast<float>(value))).build(),
               Color{1, 1, 1, 1});
    };
    auto pass = [&](Size size) {
        renderer.begin_group(7);
        renderer.draw_geometry(cache.draw(size, body), {5, 5});
        renderer.end_group();
        return renderer.take();
    };
    const DisplayList first = pass({20, 20});
    value = 3; // not seen until the cache is cleared
    const DisplayList second = pass({20, 20});
    EXPECT_EQ(cache.builds(), 1u);
    EXPECT_EQ(first.groups.back().hash, second.groups.back().hash);
    cache.clear();
    const DisplayList third = pass({20, 20});
    EXPECT_EQ(cache.builds(), 2u);
    EXPECT_NE(third.groups.back().hash, second.groups.back().hash);
    // The new size forces the third build, and the repeat at the same size reuses it.
    pass({24, 20});
    pass({24, 20});
    EXPECT_EQ(cache.builds(), 3u);
}

TEST_F(Recording, CommandsBelongToTheInnermostGroup) {
    renderer.fill_quad({{0, 0, 1, 1}}, Color{});
    renderer.begin_group(10);
    renderer.fill_quad({{0, 0, 10, 10}}, Color{});
    renderer.begin_group(11);
    renderer.fill_quad({{20, 0, 5, 5}}, Color{});
    renderer.end_group();
    renderer.fill_quad({{0, 30, 10, 10}}, Color{});
    renderer.end_group();
    const DisplayList list = renderer.take();
    ASSERT_EQ(list.groups.size(), 3u);
    std::vector<GroupId> owners;
    // A command stores an index into the list's groups, not the id given to begin_group. Id 0 is
    // the root group, which exists without a begin.
    for (const Command& c : list.commands)
        owners.push_back(list.groups[c.group].id);
    EXPECT_EQ(owners, (std::vector<GroupId>{0, 10, 11, 10}));
    // Group 10's own quads, each grown by one pixel, span x -1 to 11 and y -1 to 41. The nested
    // quad reaches x = 26 and is left out, because it belongs to group 11.
    EXPECT_EQ(list.groups[1].bounds, (Rect{-1, -1, 12, 42}));
    EXPECT_TRUE(renderer.list().commands.empty());
}

TEST_F(Recording, GroupHashesFollowEveryRecordedNumber) {
    // Records one quad in a group of its own. Index 1 is that group, as the root comes first.
    auto pass = [&](Color fill, Rect clip, float radius) {
        renderer.begin_group(1);
        renderer.with_clip(clip, [&] {
            renderer.fill_quad({{0, 0, 10, 10}, {Color{}, 0, Radius(radius)}}, fill);
        });
        renderer.end_group();
        return renderer.take().groups[1].hash;
    };
    const uint64_t base = pass({1, 0, 0, 1}, {0, 0, 50, 50}, 2);
    EXPECT_EQ(pass({1, 0, 0, 1}, {0, 0, 50, 50}, 2), base);
    EXPECT_NE(pass({1, 0, 0, 0.9f}, {0, 0, 50, 50}, 2), base);
    // The quad lies well inside both clips and would look the same, but the clip is part of the
    // hash all the same.
    EXPECT_NE(pass({1, 0, 0, 1}, {0, 0, 50, 49}, 2), base);
    EXPECT_NE(pass({1, 0, 0, 1}, {0, 0, 50, 50}, 2.5f), base);
}

} // namespace
} // namespace platform::gui
