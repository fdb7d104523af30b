/*
 * Records quads, text and stroked paths in a Renderer, rasterises them to an image and probes
 * single pixels or the bounding box of the ink. Most tests go through a fixture that holds one
 * text engine and one renderer, and taking the recorded commands empties the renderer for the next
 * drawing. Expected positions come from the geometry or from the engine's own text measurements,
 * with tolerances where anti-aliasing blurs an edge. Other tests compare whole images for
 * equality, to show that different ways of recording, repainting or threading give the same
 * pixels.
 */
#include "geist_engine.hpp"
#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/testing/probe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <thread>

namespace platform::gui {
namespace {

using testing::Probe;

const Color black{0, 0, 0, 1};
const Color white{1, 1, 1, 1};
const Color panel = Color::rgb8(14, 15, 17);
const Color edge = Color::rgb8(36, 40, 45);

// The renderer is constructed from the engine, so the engine has to stay declared before it:
// members are initialised in declaration order.
class Raster : public ::testing::Test {
protected:
    TextEngine engine{test::geist_settings()};
    Renderer renderer{engine};

    Image draw(Size logical = {100, 60}, float scale = 1) {
        return render_image(renderer.take(), logical, scale);
    }
};

TEST_F(Raster, ABorderedRoundedQuadPaintsItsBorderInsideAndItsFillWithin) {
    renderer.fill_quad({{10, 10, 60, 40}, {edge, 1, Radius(8)}}, panel);
    const Image image = draw();
    const Probe probe(image);
    EXPECT_TRUE(Probe::near(probe.color_at({40, 10.5f}), edge)); // top edge, inside the bounds
    EXPECT_TRUE(Probe::near(probe.color_at({69.5f, 30}), edge)); // right edge
    EXPECT_TRUE(Probe::near(probe.color_at({40, 30}), panel));
    EXPECT_TRUE(Probe::near(probe.color_at({40, 9.5f}), black));     // nothing outside
    // This pixel is 7.5 px from the corner's centre (18, 18) on both axes, about 10.6 px away and
    // so beyond the radius of 8.
    EXPECT_TRUE(Probe::near(probe.color_at({10.5f, 10.5f}), black)); // the rounded corner
}

TEST_F(Raster, ARadiusOfHalfTheSizeIsACircle) {
    // The radius of 100 is larger than the quad allows and has to be limited to 20, half its side.
    // The circle is then centred on (40, 30), and the point (22, 12) lies about 25.5 px from that
    // centre, outside it.
    renderer.fill_quad({{20, 10, 40, 40}, {Color{}, 0, Radius(100)}}, white);
    const Image image = draw();
    const Probe probe(image);
    EXPECT_TRUE(Probe::near(probe.color_at({40, 30}), white));
    EXPECT_TRUE(Probe::near(probe.color_at({22, 12}), black));
    const auto box = probe.bbox(white, 2, {0, 0, 100, 60});
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, (PixelRect{21, 11, 38, 38})); // anti-aliased rim pixels are not white
}

TEST_F(Raster, OnePixelRulesStayCrispOnOneDeviceRow) {
    for (float scale : {1.0f, 1.25f}) {
        renderer.fill_quad({{10, 9.5f, 50, 1}}, white); // the rule at y = 10
        renderer.fill_quad({{79.5f, 5, 1, 40}}, white); // the rule at x = 80
        const Image image = draw({100, 60}, scale);
        const Probe probe(image);
        const auto row = probe.bbox(white, 0, {0, 0, 70, 60});
        ASSERT_TRUE(row) << scale;
        EXPECT_EQ(row->height, 1) << scale;
        // The expected row is the scaled top edge rounded to the nearest device pixel. At scale 1
        // that is floor(10.0) = 10, and at 1.25 it is floor(11.875 + 0.5) = 12.
        EXPECT_EQ(row->y, static_cast<int>(std::floor(9.5f * scale + 0.5f))) << scale;
        // The box is one pixel high, so a count equal to its width means that the rule has no gaps
        // and each of its pixels is pure white.
        EXPECT_EQ(probe.count(white, 0, {0, 0, 70, 60}), row->width) << scale;
        // No grey anti-aliasing around a snapped rule.
        EXPECT_EQ(probe.ink_bbox(black, 0, {0, 0, 70, 60}), row) << scale;
        const auto column = probe.bbox(white, 0, {70, 0, 30, 60});
        ASSERT_TRUE(column) << scale;
        EXPECT_EQ(column->width, 1) << scale;
    }
}

TEST_F(Raster, AGradientAtPiRunsItsStopsTopToBottom) {
    Linear g;
    g.angle = std::numbers::pi_v<float>;
    g.add_stop(0, white).add_stop(1, Color::rgb8(0, 0, 255));
    renderer.fill_quad({{10, 10, 40, 40}}, g);
    const Image image = draw();
    const Probe probe(image);
    // The centre of the first pixel row is half a pixel into the 40 px gradient, about 3 of 255
    // away from the pure stop, and the last row is as far from the other one. The tolerance has to
    // cover that.
    EXPECT_TRUE(Probe::near(probe.color_at({30, 10}), white, 8));
    EXPECT_TRUE(Probe::near(probe.color_at({30, 49}), Color::rgb8(0, 0, 255), 8));
    EXPECT_TRUE(Probe::near(probe.color_at({12, 30}), probe.color_at({48, 30}), 1)); // no x change
}

TEST_F(Raster, TextInksInsideItsBoxAndScalesWithTheZoom) {
    const TextSpec spec = test::spec("Resonance 42", 14);
    const Size box = engine.measure(spec);
    // Records the text anew for each call, because draw takes the commands away. The box it
    // returns is in device pixels, which is why its size is expected to grow with the scale.
    auto ink = [&](float scale) {
        renderer.fill_text(spec, {20, 15}, white, unbounded_clip());
        const Image image = draw({200, 60}, scale);
        return Probe(image).ink_bbox(black, 0, {0, 0, 200, 60});
    };
    const auto at1 = ink(1);
    ASSERT_TRUE(at1);
    EXPECT_GE(at1->x, 20 - 1);
    EXPECT_GE(at1->y, 15);
    EXPECT_LE(at1->x + at1->width, std::ceil(20 + box.width) + 1);
    EXPECT_LE(at1->y + at1->height, std::ceil(15 + box.height));
    // The limits above would also hold for a small speck of ink. This one requires the ink to span
    // most of the measured width.
    EXPECT_GT(at1->width, box.width * 0.8f);

    const auto at125 = ink(1.25f);
    ASSERT_TRUE(at125);
    EXPECT_NEAR(at125->width, at1->width * 1.25f, 2);
    EXPECT_NEAR(at125->height, at1->height * 1.25f, 2);
}

TEST_F(Raster, TextAlignsOnItsAnchor) {
    struct Case {
        Align x, y;
    };
    for (const Case c : {Case{Align::Start, Align::Start}, Case{Align::Center, Align::Center},
                         Case{Align::End, Align::End}}) {
        TextSpec spec = test::spec("Wide Text", 16);
        spec.align_x = c.x;
        spec.align_y = c.y;
        const Size box = engine.measure(spec);
        const Point anchor{100, 30};
        renderer.fill_text(spec, anchor, white, unbounded_clip());
        const Image image = draw({200, 60});
        const auto ink = Probe(image).ink_bbox(black, 0, {0, 0, 200, 60});
        ASSERT_TRUE(ink);
        // k is the share of the text box that lies to the left of the anchor. For a box 80 px
        // wide, Start puts the left edge at 100, Center at 60 and End at 20.
        const float k = c.x == Align::Start ? 0 : c.x == Align::Center ? 0.5f : 1;
        const float left = anchor.x - k * box.width;
        const float top = anchor.y - (c.y == Align::Start    ? 0
                                      : c.y == Align::Center ? 0.5f
                                                             : 1) *
                                         box.height;
        EXPECT_NEAR(ink->x, left, 2) << static_cast<int>(c.x);
        EXPECT_NEAR(ink->x + ink->width, left + box.width, 2) << static_cast<int>(c.x);
        // Vertically the ink only has to stay within the box, since a line is higher than the
        // glyphs in it. Horizontally the ink nearly fills the box, so both sides can be compared
        // with its edges.
        EXPECT_GE(ink->y, top) << static_cast<int>(c.y);
        EXPECT_LE(ink->y + ink->height, top + box.height) << static_cast<int>(c.y);
    }
}

TEST_F(Raster, TextIsClippedToItsClip) {
    renderer.fill_text(test::spec("Clipped label", 20), {10, 10}, white, {10, 10, 30, 40});
    const Image image = draw({200, 60});
    const auto box = Probe(image).ink_bbox(black, 0, {0, 0, 200, 60});
    ASSERT_TRUE(box);
    // The clip starts at x = 10 and is 30 px wide, so no ink may lie beyond x = 40.
    EXPECT_LE(box->x + box->width, 40);
}

TEST_F(Raster, TheBuiltInGlyphsAreDrawn) {
    for (const char* text : {"\u283F", "\uE800"}) {
        const TextSpec spec = test::spec(text, 24);
        renderer.fill_text(spec, {10, 10}, white, unbounded_clip());
        const Image image = draw();
        const auto box = Probe(image).ink_bbox(black, 0, {0, 0, 100, 60});
        ASSERT_TRUE(box) << text;
        const Size extent = engine.measure(spec);
        EXPECT_GT(box->width, 6) << text;
        EXPECT_GE(box->x, 10) << text;
        EXPECT_LE(box->x + box->width, 10 + extent.width + 1) << text;
        EXPECT_GE(box->y, 10) << text;
        EXPECT_LE(box->y + box->height, 10 + extent.height) << text;
    }
}

TEST_F(Raster, TheGripIsSixDotsInTwoColumns) {
    const TextSpec spec = test::spec("\u283F", 40);
    // Both probe lines below are laid out from this pen position in fractions of the 40 px text
    // size: 6.4 px up for the bottom row of dots and 8 px to the right for the left column.
    const Point pen = engine.shape(spec)->pen_origin(0, {10, 10}, Align::Start, Align::Start, 1.3f);
    renderer.fill_text(spec, {10, 10}, white, unbounded_clip());
    const Image image = draw();
    const Probe probe(image);
    // Walks n samples from a point and counts how often the colour changes from background to ink.
    // The samples dark, ink, ink, dark, ink give 2. Ink at the very first sample counts as a run
    // too, and pixels within 40 of black count as background, so the faint rim of a dot does not
    // join it to its neighbour.
    auto runs = [&](Point from, Vector step, int n) {
        int count = 0;
        bool inked = false;
        for (int i = 0; i < n; ++i) {
            const bool now =
                !Probe::near(probe.color_at(from + Vector{step.x * i, step.y * i}), black, 40);
            count += now && !inked ? 1 : 0;
            inked = now;
        }
        return count;
    };
    EXPECT_EQ(runs({pen.x, pen.y - 0.16f * 40}, {0.5f, 0}, 60), 2); // across the bottom row
    EXPECT_EQ(runs({pen.x + 0.2f * 40, pen.y}, {0, -0.5f}, 60), 3); // up the left column
}

TEST_F(Raster, StrokedPathsPaintTheirColour) {
    Frame frame({100, 60});
    frame.stroke(std::move(Path::Builder().move_to({10, 30}).line_to({90, 30})).build(),
                 {Color::rgb8(255, 138, 61), 4, LineCap::Round, LineJoin::Round, std::nullopt});
    renderer.draw_geometry(std::move(frame).into_geometry(), {0, 0});
    const Image image = draw();
    const Probe probe(image);
    EXPECT_TRUE(Probe::near(probe.color_at({50, 30}), Color::rgb8(255, 138, 61)));
    // A stroke 4 px wide around y = 30 covers 28 to 32, so this point lies clear of its edge.
    EXPECT_TRUE(Probe::near(probe.color_at({50, 34}), black));
}

// Segments held in one geometry paint what they paint one command each, in a full repaint and in
// a damage repaint: small round ones as capsules (overlapping where they meet), one too big for a
// capsule as a trace, one bigger still and a butt-capped one through cairo.
TEST_F(Raster, SegmentsInOneGeometryPaintAsOneCommandEach) {
    struct Segment {
        Point from, to;
        Stroke stroke;
    };
    // The colour is translucent so that overlaps matter. Where two segments meet, blending both
    // leaves 0.4 * 0.4 = 0.16 of the background, while one merged stroke would leave 0.4 and the
    // images would differ.
    const Color amber{0.9f, 0.5f, 0.2f, 0.6f};
    const auto round = [&](float width) {
        return Stroke{amber, width, LineCap::Round, LineJoin::Round, std::nullopt};
    };
    const Segment segments[] = {
        {{10.3f, 20.2f}, {30.7f, 40.1f}, round(3)},
        {{30.7f, 40.1f}, {50.2f, 22.9f}, round(3)},
        {{10, 10}, {150, 120}, round(4)},
        {{2, 2}, {298, 198}, round(6)},
        {{60, 15.5f}, {90, 15.5f}, {white, 2, LineCap::Butt, LineJoin::Miter, std::nullopt}},
    };
    const auto line = [](Point from, Point to) {
        return std::move(Path::Builder().move_to(from).line_to(to)).build();
    };
    const auto one_each = [&] {
        renderer.fill_quad({{0, 0, 400, 300}}, panel);
        for (const Segment& s : segments) {
            // Each path is stored relative to its own origin, one stroke width above and to the
            // left of the segment, and the origin is added back when it is drawn. The first
            // segment has its origin at (7.3, 17.2) and runs from (3, 3) to (23.4, 22.9) in local
            // coordinates.
            const Point origin{std::fmin(s.from.x, s.to.x) - s.stroke.width,
                               std::fmin(s.from.y, s.to.y) - s.stroke.width};
            Frame frame({0, 0});
            frame.stroke(line({s.from.x - origin.x, s.from.y - origin.y},
                              {s.to.x - origin.x, s.to.y - origin.y}),
                         s.stroke);
            renderer.draw_geometry(std::move(frame).into_geometry(), origin);
        }
        return renderer.take();
    };
    // The segments keep their absolute coordinates here and share one geometry. They are added in
    // the same order as in one_each, which matters because translucent overlaps and the white line
    // depend on what is painted first.
    const auto together = [&] {
        renderer.fill_quad({{0, 0, 400, 300}}, panel);
        Frame frame({0, 0});
        for (const Segment& s : segments)
            frame.stroke(line(s.from, s.to), s.stroke);
        renderer.begin_group(1); // its own damage
        renderer.draw_geometry(std::move(frame).into_geometry(), {0, 0});
        renderer.end_group();
        return renderer.take();
    };
    const Size logical{400, 300};
    const float scale = 1.5f;
    const Image expected = render_image(one_each(), logical, scale);
    EXPECT_EQ(render_image(together(), logical, scale), expected);

    // The buffer is sized in device pixels: 400 by 300 logical at a scale of 1.5.
    BackBuffer buffer(600, 450, scale);
    // The first draw shows the bare panel, so the second differs from it only by the segments.
    // That keeps the damage smaller than the window, and the result must still equal the full
    // repaint pixel for pixel.
    renderer.fill_quad({{0, 0, 400, 300}}, panel);
    (void)buffer.draw(renderer.take());
    const auto painted = buffer.draw(together());
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_LT(painted[0].area(), 600 * 450) << "a damage repaint";
    EXPECT_EQ(buffer.raster().image(), expected);
}

// Two editor windows run two threads, each with its own engine: they must not share a face.
TEST(RasterThreads, EnginesOnTwoThreadsDrawTheSameText) {
    // Each round creates and destroys its own engine, so one thread can be setting up or tearing
    // down fonts while the other draws. Only the image of the last round is kept.
    auto work = [](Image& out) {
        for (int round = 0; round < 5; ++round) {
            TextEngine engine(test::geist_settings());
            Renderer renderer(engine);
            for (int i = 0; i < 20; ++i)
                renderer.fill_text(test::spec("Glass Harp " + std::to_string(i), 11 + i % 5),
                                   {4, 4.0f + i * 14}, white, unbounded_clip());
            out = render_image(renderer.take(), {160, 300}, 1.25f);
        }
    };
    Image a, b;
    // std::thread copies its arguments, so std::ref is needed for each thread to write into the
    // image declared here.
    std::thread first(work, std::ref(a)), second(work, std::ref(b));
    // Both threads have to finish before the images are read, or the comparison would race with
    // their writes.
    first.join();
    second.join();
    // Two empty images would also compare equal.
    EXPECT_FALSE(a.pixels.empty());
    EXPECT_EQ(a, b);
}

TEST_F(Raster, BadValuesNeverStopLaterDrawing) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    renderer.with_translation({nan, nan}, [&] { renderer.fill_quad({{0, 0, 50, 50}}, white); });
    renderer.fill_quad({{nan, 0, 10, 10}}, white);
    renderer.fill_text(test::spec("x", nan), {0, 0}, white, unbounded_clip());
    Frame frame({10, 10});
    frame.stroke(
        std::move(Path::Builder().move_to({0, 0}).line_to({nan, 5}).line_to({5, 5}).line_to({5, 9}))
            .build(),
        {Color{nan, 1, 1, 1}, 1, LineCap::Butt, LineJoin::Miter, std::nullopt});
    renderer.draw_geometry(std::move(frame).into_geometry(), {0, 0});
    // The undefined red channel is expected to come out as 0, so the quad appears as pure green.
    renderer.fill_quad({{60, 20, 20, 20}}, Color{nan, 1, 0, 1});
    // A cairo context keeps its first error and ignores the drawing calls that follow. One bad
    // value reaching it would therefore also lose the green quad, which is recorded last.
    CairoRaster raster(100, 60, 1);
    EXPECT_TRUE(raster.paint_all(renderer.take())); // cairo never latched an error
    const Image image = raster.image();
    const Probe probe(image);
    EXPECT_TRUE(Probe::near(probe.color_at({70, 30}), Color{0, 1, 0, 1}));
    // This point would lie inside the white 50 by 50 quad if its undefined translation were taken
    // as zero.
    EXPECT_TRUE(Probe::near(probe.color_at({30, 30}), black));
}

} // namespace
} // namespace platform::gui
