#include "platform/gui/render/geometry.hpp"
#include "platform/gui/render/pixel_paint.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace platform::gui {
namespace {

constexpr int side = 24;

struct Pixels {
    std::vector<uint32_t> words = std::vector<uint32_t>(side * side, 0xff000000u);
    unsigned char* data() { return reinterpret_cast<unsigned char*>(words.data()); }
    uint32_t at(int x, int y) const { return words[static_cast<size_t>(y * side + x)]; }
    int green(int x, int y) const { return static_cast<int>(at(x, y) >> 8 & 0xff); }
};

Pixels painted(const PixelShape& shape, PixelBox clip = {0, 0, side, side}) {
    Pixels p;
    paint_shape(p.data(), side * 4, shape, clip);
    return p;
}

const Color white{1, 1, 1, 1};

TEST(PixelPaint, ABoxCoversEachPixelByItsArea) {
    const Pixels p = painted({PixelShape::Kind::Box, 2, 3.5, 6.25, 8, 0, white});
    EXPECT_EQ(p.at(3, 5), 0xffffffffu);
    EXPECT_EQ(p.green(3, 3), 128); // half the row
    EXPECT_EQ(p.green(6, 5), 64);  // a quarter of the column
    EXPECT_EQ(p.green(6, 3), 32);
    EXPECT_EQ(p.at(7, 5), 0xff000000u);
    EXPECT_EQ(p.at(1, 5), 0xff000000u);
}

TEST(PixelPaint, TranslucentColourBlendsOverWhatIsThere) {
    const Pixels p = painted({PixelShape::Kind::Box, 0, 0, 4, 4, 0, {1, 0, 0, 0.5f}});
    EXPECT_EQ(p.at(1, 1), 0xff800000u);
}

// What a clip leaves of a shape is exactly what the whole shape painted there: damage repaints
// may cut it anywhere.
TEST(PixelPaint, AClipCutsWithoutChangingThePixelsLeft) {
    const PixelShape shapes[] = {
        {PixelShape::Kind::Capsule, 4.3, 5.1, 18.7, 15.2, 2.1, {0.2f, 0.9f, 0.5f, 0.8f}},
        {PixelShape::Kind::Capsule, 12, 12, 12, 12, 6.5, white}, // a disc
        {PixelShape::Kind::Capsule, 3, 20, 20, 3, 0.3, white},   // thinner than a pixel
        {PixelShape::Kind::Box, 1.2, 2.7, 19.9, 9.4, 0, {0.5f, 0.5f, 1, 0.6f}}};
    for (const PixelShape& s : shapes) {
        const Pixels whole = painted(s);
        const PixelBox clip{7, 4, 15, 13};
        const Pixels cut = painted(s, clip);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                EXPECT_EQ(cut.at(x, y), inside ? whole.at(x, y) : 0xff000000u) << x << "," << y;
            }
    }
}

// A run of boxes, painted at once over rows that repeat and rows that differ, comes out as each
// box painted alone in turn, cut by any clip: boxes sharing their rows, and a trace's columns
// whose rows step every few boxes.
TEST(PixelPaint, ARunOfBoxesPaintsAsEachBoxAlone) {
    const auto background = [] {
        Pixels p;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (y == 9 || (y == 14 && x > 11))
                    p.words[static_cast<size_t>(y * side + x)] = 0xff406080u;
        return p;
    };
    const auto run = [](double y0, double y1, double step) {
        std::vector<PixelShape> boxes;
        for (int i = 0; i < 20; ++i) {
            const double down = step * (i / 3);
            boxes.push_back({PixelShape::Kind::Box,
                             1.3 + i,
                             y0 + down,
                             2.3 + i,
                             y1 + down,
                             0,
                             {0.2f, 0.9f, 0.5f, 0.04f * static_cast<float>(i)}});
        }
        boxes.push_back({PixelShape::Kind::Box, 3, y0, 21, y1, 0, {1, 0, 0, 0.5f}});
        return boxes;
    };
    struct Rows {
        double y0, y1, step;
    };
    BoxRun painter;
    for (const Rows& rows : {Rows{2, 20, 0}, {2.25, 19.5, 0}, {5.4, 5.8, 0}, {3.5, 9.25, 1.75}})
        for (const PixelBox clip : {PixelBox{0, 0, side, side}, PixelBox{7, 4, 15, 16}}) {
            const std::vector<PixelShape> boxes = run(rows.y0, rows.y1, rows.step);
            Pixels alone = background(), together = background();
            for (const PixelShape& box : boxes)
                paint_shape(alone.data(), side * 4, box, clip);
            painter.paint(together.data(), side * 4, boxes, clip);
            EXPECT_EQ(together.words, alone.words)
                << rows.y0 << ".." << rows.y1 << " step " << rows.step << ", clip " << clip.x0;
        }
}

TEST(PixelPaint, ADiscIsSolidInsideAndClearOutside) {
    const Pixels p = painted({PixelShape::Kind::Capsule, 12, 12, 12, 12, 6, white});
    EXPECT_EQ(p.at(12, 12), 0xffffffffu);
    EXPECT_EQ(p.at(7, 12), 0xffffffffu);  // centre 7.5 is 4.5 from the centre
    EXPECT_EQ(p.at(18, 18), 0xff000000u); // a corner of the bounding square
    EXPECT_LT(p.green(5, 12), 255);       // the rim pixel is partly covered
    EXPECT_GT(p.green(6, 12), 0);
}

TEST(PixelPaint, ASubPixelStrokeKeepsItsInkAcrossTheLine) {
    const Pixels p = painted({PixelShape::Kind::Capsule, 2, 10.5, 20, 10.5, 0.25, white});
    int ink = 0;
    for (int y = 0; y < side; ++y)
        ink += p.green(11, y);
    EXPECT_NEAR(ink, 0.5 * 255, 16); // half a pixel wide
}

// A translucent trace is one stroke: where its segments overlap at a join it is no darker.
TEST(PixelPaint, APolylineIsPaintedOnceWhereItsSegmentsMeet) {
    const Path path =
        std::move(Path::Builder().move_to({2, 12.5f}).line_to({12.5f, 12.5f}).line_to({12.5f, 2}))
            .build();
    Frame frame({side, side});
    frame.stroke(path, {{1, 1, 1, 0.5f}, 3, LineCap::Round, LineJoin::Round, std::nullopt});
    const Command trace{GeometryCommand{std::move(frame).into_geometry(), {0, 0}},
                        {0, 0, 100, 100},
                        {0, 0, side, side},
                        0};
    const auto line = pixel_polyline(trace, 1);
    ASSERT_TRUE(line);
    PolylineRun painter;
    const auto paint = [&](PixelBox clip) {
        Pixels p;
        painter.paint(p.data(), side * 4, *line, clip);
        return p;
    };
    const Pixels whole = paint({0, 0, side, side});
    EXPECT_EQ(whole.at(12, 12), whole.at(6, 12)) << "the join as a segment's middle";
    EXPECT_EQ(whole.green(12, 12), 128);
    const Pixels cut = paint({10, 10, 14, 14});
    EXPECT_EQ(cut.at(12, 12), whole.at(12, 12));
    EXPECT_EQ(cut.at(6, 12), 0xff000000u);
}

TEST(PixelPaint, OnlySimpleSmallShapesArePaintedHere) {
    const auto quad = [](Quad q, Background b) {
        return Command{QuadCommand{q, b}, {0, 0, 100, 100}, {}, 0};
    };
    const Color red{1, 0, 0, 1};
    EXPECT_TRUE(pixel_shape(quad({{1, 1, 10, 10}}, red), 1));
    EXPECT_EQ(pixel_shape(quad({{1, 1, 10, 4}, {{}, 0, Radius(8)}}, red), 1)->kind,
              PixelShape::Kind::Capsule);
    EXPECT_FALSE(pixel_shape(quad({{1, 1, 10, 10}, {{}, 0, Radius(2)}}, red), 1));
    EXPECT_FALSE(pixel_shape(quad({{1, 1, 10, 10}, {red, 1, {}}}, red), 1));
    EXPECT_FALSE(pixel_shape(quad({{0, 0, 200, 200}}, red), 1));
    Linear gradient;
    gradient.add_stop(0, red);
    EXPECT_FALSE(pixel_shape(quad({{1, 1, 10, 10}}, gradient), 1));
}

// Inside a corner, within its inner arc less a pixel, a panel is fill; anywhere nearer the rim is
// cairo's.
TEST(PixelPaint, APanelIsClearOfItsArcsOnlyWellInsideThem) {
    const Command panel{
        QuadCommand{{{10, 10, 100, 60}, {Color{0.5f, 0.5f, 0.5f, 1}, 1, Radius(12)}}, white},
        {0, 0, 200, 200},
        {},
        0};
    const auto body = pixel_body(panel, 1);
    ASSERT_TRUE(body);
    const struct {
        PixelBox box;
        bool clear;
    } cases[] = {
        {{30, 30, 60, 50}, true},  // away from the corners
        {{18, 18, 24, 24}, true},  // the inner part of the top-left corner
        {{96, 58, 101, 62}, true}, // and of the bottom-right one
        {{10, 10, 14, 14}, false}, // on the curve
        {{12, 20, 16, 22}, false}, // within a pixel of the border's inner arc
        {{0, 0, 200, 200}, false}, // everything
    };
    for (const auto& c : cases)
        EXPECT_EQ(clear_of_arcs(*body, c.box), c.clear) << c.box.x0 << "," << c.box.y0;
}

} // namespace
} // namespace platform::gui
