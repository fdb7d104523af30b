/*
 * Checks how two display lists are compared to find what must be repainted, and that painting only
 * there gives the same image as painting everything. The first tests look at the steps on their
 * own: changed groups become logical rectangles, and those become a bounded set of device pixel
 * rectangles. The later ones feed sequences of scenes to a back buffer, which keeps the last list
 * and its pixels, and compare it with a fresh render of the same list. The last test checks the
 * bounds that all of this rests on, one command at a time.
 */
#include "geist_engine.hpp"
#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/render/damage.hpp"
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/testing/probe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace platform::gui {
namespace {

// Records one group holding one quad for each pair, in the order given. An id may occur more than
// once, which stands for an element that draws in several parts.
DisplayList groups(std::initializer_list<std::pair<GroupId, Rect>> quads, TextEngine& engine,
                   Color color = {1, 1, 1, 1}) {
    Renderer r(engine);
    for (const auto& [id, rect] : quads) {
        r.begin_group(id);
        r.fill_quad({rect}, color);
        r.end_group();
    }
    return r.take();
}

TEST(Damage, GroupsThatChangedAppearOrVanishedDamageTheirBounds) {
    TextEngine engine(test::geist_settings());
    const DisplayList before =
        groups({{1, {0, 0, 10, 10}}, {2, {20, 0, 10, 10}}, {3, {40, 0, 10, 10}}}, engine);
    EXPECT_TRUE(damaged_regions(before, before).empty());

    const DisplayList after =
        groups({{1, {0, 0, 10, 10}}, {2, {25, 0, 10, 10}}, {4, {60, 0, 10, 10}}}, engine);
    // Group 1 is unchanged and adds nothing, 2 moved and adds its old and new place, 3 vanished
    // and 4 appeared. Each rectangle is grown by 1 on every side: {20, 0, 10, 10} becomes {19, -1,
    // 12, 12}.
    EXPECT_EQ(damaged_regions(before, after),
              (std::vector<Rect>{
                  {19, -1, 12, 12}, {24, -1, 12, 12}, {39, -1, 12, 12}, {59, -1, 12, 12}}));

    const DisplayList recoloured = groups(
        {{1, {0, 0, 10, 10}}, {2, {20, 0, 10, 10}}, {3, {40, 0, 10, 10}}}, engine, {1, 0, 0, 1});
    // A group that stays in place still reports both rectangles, equal as they are, so three
    // groups give six.
    EXPECT_EQ(damaged_regions(before, recoloured).size(), 6u); // old and new bounds of each
}

// A rebuilt subtree gets newer ids than the siblings drawn after it, and an element may draw in
// two parts: groups are matched by id whatever order the pass recorded them in.
TEST(Damage, GroupsMatchByIdWhateverTheOrderTheyWereRecordedIn) {
    TextEngine engine(test::geist_settings());
    const DisplayList in_order = groups(
        {{1, {0, 0, 10, 10}}, {1, {0, 20, 10, 10}}, {2, {20, 0, 10, 10}}, {3, {40, 0, 10, 10}}},
        engine);
    const DisplayList shuffled = groups(
        {{3, {40, 0, 10, 10}}, {1, {0, 0, 10, 10}}, {2, {20, 0, 10, 10}}, {1, {0, 20, 10, 10}}},
        engine);
    EXPECT_TRUE(damaged_regions(in_order, shuffled).empty());
    EXPECT_TRUE(damaged_regions(shuffled, in_order).empty());

    const DisplayList moved = groups(
        {{3, {40, 0, 10, 10}}, {1, {0, 0, 10, 10}}, {2, {20, 0, 10, 10}}, {1, {0, 25, 10, 10}}},
        engine);
    // The parts of one id are joined before they are reported. The old parts span y 0 to 30 and
    // the new ones 0 to 35, which with the margin of 1 gives heights 32 and 37.
    EXPECT_EQ(damaged_regions(in_order, moved),
              (std::vector<Rect>{{-1, -1, 12, 32}, {-1, -1, 12, 37}})); // both parts of 1
}

TEST(Damage, PixelRectanglesAreInflatedMergedAndBounded) {
    struct Case {
        const char* name;
        std::vector<Rect> logical;
        float scale;
        std::vector<PixelRect> pixels;
    };
    std::vector<Rect> scattered;
    for (int i = 0; i < 10; ++i)
        scattered.push_back({static_cast<float>(i * 40), 0, 2, 2});
    // The edges are scaled, rounded outwards and then moved out by one more pixel. In the first
    // case x runs from 10.5 to 15.5, which rounds to 10 and 16 and grows to 9 and 17, a width of
    // 8. In the cut case the second box would start at y 13, but the first already covers up to
    // 16, so it keeps 16 to 35 and no pixel is listed twice.
    const Case cases[] = {
        {"one", {{10.5f, 20.2f, 5, 5}}, 1, {{9, 19, 8, 8}}},
        {"scaled", {{10, 20, 4, 4}}, 2, {{19, 39, 10, 10}}},
        {"touching merge", {{10, 10, 5, 5}, {16, 10, 5, 5}}, 1, {{9, 9, 13, 7}}},
        {"apart stay apart", {{10, 10, 5, 5}, {30, 10, 5, 5}}, 1, {{9, 9, 7, 7}, {29, 9, 7, 7}}},
        // A wide display above a knob: the box around both would repaint the knob's neighbours.
        {"overlapping cut apart",
         {{10, 10, 40, 5}, {20, 14, 5, 20}},
         1,
         {{9, 9, 42, 7}, {19, 16, 7, 19}}},
        {"inside the surface", {{-50, -50, 60, 60}}, 1, {{0, 0, 11, 11}}},
        {"empty ignored", {{10, 10, 0, 5}}, 1, {}},
        {"most of the surface", {{0, 0, 300, 100}}, 1, {{0, 0, 400, 100}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_pixel_rects(c.logical, c.scale, 400, 100), c.pixels) << c.name;
    std::vector<Rect> many;
    for (int i = 0; i < 100; ++i)
        many.push_back({static_cast<float>(i % 10) * 10, static_cast<float>(i / 10) * 5, 1, 1});
    // The grown boxes are 3 pixels wide and high at most and lie 10 and 5 apart, so they don't
    // touch; it is their number that makes them one box. The last quad ends at 91 and 46, and the
    // margin gives 92 and 47.
    EXPECT_EQ(to_pixel_rects(many, 1, 400, 100), (std::vector<PixelRect>{{0, 0, 92, 47}}));
    const auto merged = to_pixel_rects(scattered, 1, 400, 100);
    // Ten separate boxes come back as eight: the count is bounded by joining some, without falling
    // back to the whole surface.
    EXPECT_EQ(merged.size(), 8u);
    int64_t area = 0;
    for (const PixelRect& r : merged)
        area += r.area();
    EXPECT_LT(area, 400 * 100 * 6 / 10);
}

// A small scene whose parts move, change, appear and vanish between passes.
struct Scene {
    float knob = 0.3f;
    float offset = 0;
    bool extra = true;
    std::string label = "Gain";
    Color accent = Color::rgb8(255, 138, 61);
};

// Group 1 stays open around all the others, so nested groups are covered too. Group 6 is recorded
// before 5, so the ids don't rise with the drawing order.
DisplayList record(const Scene& s, TextEngine& engine) {
    Renderer r(engine);
    r.begin_group(1);
    r.fill_quad({{0, 0, 160, 100}, {Color::rgb8(36, 40, 45), 1, Radius(8)}},
                Color::rgb8(14, 15, 17));
    r.begin_group(2);
    Linear keys;
    keys.angle = std::numbers::pi_v<float>;
    keys.add_stop(0, {1, 1, 1, 1}).add_stop(1, s.accent);
    r.fill_quad({{10 + s.offset, 60, 30, 30}, {s.accent, 1.5f, Radius(3, 0, 6, 2)}}, keys);
    r.end_group();
    r.begin_group(3);
    Frame arc({40, 40});
    // The arc starts at the top, as y points down, and sweeps knob times 5 radians: 0.3 gives 1.5
    // and 0.55 gives 2.75.
    const float a = -std::numbers::pi_v<float> / 2;
    arc.stroke(std::move(Path::Builder().arc({20, 20}, 15, a, a + s.knob * 5)).build(),
               {s.accent, 2.5f, LineCap::Round, LineJoin::Round, std::nullopt});
    Dash dash;
    dash.segments = {3, 2};
    dash.count = 2;
    arc.stroke(std::move(Path::Builder().move_to({0, 38}).line_to({40 * s.knob, 30})).build(),
               {Color{1, 1, 1, 0.6f}, 1, LineCap::Butt, LineJoin::Miter, dash});
    r.draw_geometry(std::move(arc).into_geometry(), {100, 10});
    r.end_group();
    r.begin_group(4);
    // The text moves by a third of the offset while its clip stays put, so the pixels it may touch
    // end at x 95 however long the label is.
    r.with_clip({50, 60, 45, 20}, [&] {
        r.fill_text(test::spec(s.label, 13), {52 + s.offset / 3, 62}, s.accent, {50, 60, 45, 20});
    });
    r.fill_text(test::spec("\u283F \uE800", 12), {10, 10}, {1, 1, 1, 1}, unbounded_clip());
    r.end_group();
    r.begin_group(6);
    Frame wave({60, 20});
    // With an offset of 3.3 the last segment climbs from (30, 12) to (60, 6.7). Its butt cap
    // stands square to that slope, so a corner of the 6 wide stroke lies about 0.5 beyond the
    // frame's width of 60.
    wave.stroke(std::move(Path::Builder()
                              .move_to({0, 10 + s.offset})
                              .line_to({30, 12})
                              .line_to({60, 10 - s.offset}))
                    .build(),
                {Color{1, 1, 1, 1}, 6, LineCap::Butt, LineJoin::Bevel, std::nullopt});
    r.draw_geometry(std::move(wave).into_geometry(), {60, 35});
    r.end_group();
    // When extra is off the group is not recorded at all, which makes it a vanished group rather
    // than an empty one.
    if (s.extra) {
        r.begin_group(5);
        r.fill_quad({{120, 70, 9.7f, 9.7f}, {Color{}, 0, Radius(5)}}, s.accent.with_alpha(0.5f));
        r.end_group();
    }
    r.end_group();
    return r.take();
}

TEST(Damage, PaintingOnlyTheDamageEqualsAFullRepaint) {
    TextEngine engine(test::geist_settings());
    // The steps add up, as each changes the scene the one before left. The one that changes
    // nothing must stay last, because the loop below expects an empty result from the final step
    // alone.
    const std::vector<void (*)(Scene&)> script = {
        [](Scene& s) { s.knob = 0.55f; },
        [](Scene& s) { s.offset = 3.3f; },
        [](Scene& s) { s.extra = false; },
        [](Scene& s) { s.label = "Gain 12.5 dB, long"; },
        [](Scene& s) { s.accent = Color::rgb8(34, 201, 220); },
        [](Scene& s) {
            s.extra = true;
            s.offset = 0.4f;
            s.knob = 0.1f;
        },
        [](Scene&) {},
    };
    for (float scale : {1.0f, 1.25f, 2.0f}) {
        const int w = static_cast<int>(std::lround(420 * scale)),
                  h = static_cast<int>(std::lround(300 * scale));
        BackBuffer buffer(w, h, scale);
        Scene scene;
        // The first draw fills the new buffer and its result is not checked; the script then
        // measures changes against it.
        buffer.draw(record(scene, engine));
        for (size_t step = 0; step < script.size(); ++step) {
            script[step](scene);
            const auto painted = buffer.draw(record(scene, engine));
            if (step + 1 == script.size())
                EXPECT_TRUE(painted.empty()) << "an unchanged pass paints nothing";
            else
                EXPECT_FALSE(painted.empty()) << step;
            // Without this, a buffer that repainted the whole surface at each step would pass the
            // image comparison as well.
            for (const PixelRect& r : painted)
                EXPECT_LT(r.area(), int64_t{w} * h) << "step " << step << " at " << scale;
            // current() is the list just drawn, so both images come from the same commands and
            // differ only in how they were painted.
            const Image full = render_image(buffer.current(), {420, 300}, scale);
            // Stops at the first mismatch, since wrong pixels stay in the buffer and could make
            // later steps fail too.
            ASSERT_EQ(buffer.raster().image(), full) << "step " << step << " at " << scale;
        }
    }
}

// Each step's list drawn over the one before, at three scales, leaves the pixels a full repaint
// of it gives.
template <class Steps, class Record>
void expect_damage_repaints_as_full(const Steps& steps, const Record& record) {
    for (float scale : {1.0f, 1.25f, 2.0f}) {
        const Size logical{400, 300};
        // Each scale starts with a new buffer. At 1.25 the surface is 500 by 375 pixels.
        BackBuffer buffer(static_cast<int>(std::lround(logical.width * scale)),
                          static_cast<int>(std::lround(logical.height * scale)), scale);
        int index = 0;
        for (const auto& step : steps) {
            buffer.draw(record(step));
            ASSERT_EQ(buffer.raster().image(), render_image(buffer.current(), logical, scale))
                << "step " << index++ << " at " << scale;
        }
    }
}

// An opaque rounded panel is painted apart from its corners, and a corner over unchanged pixels
// is reused, also where the damage covers only part of it: the corners must follow what lies
// under them.
TEST(Damage, APanelsCornersFollowWhatLiesUnderThem) {
    TextEngine engine(test::geist_settings());
    struct Step {
        Color backdrop;
        float dot;
        Color under; // a speck under the top left corner, whose damage cuts the corner
    };
    const Color blue{0.2f, 0.3f, 0.4f, 1}, red{0.7f, 0.1f, 0.3f, 1}, green{0.1f, 0.8f, 0.2f, 1};
    // Each entry differs from the one before in the backdrop, the dot or the speck. Where speck
    // and backdrop have the same colour the speck can't be seen, so going from green back to red
    // must remove it.
    const Step steps[] = {{blue, 40, blue},   {blue, 52.5f, blue},  {red, 52.5f, red},
                          {red, 18.25f, red}, {red, 18.25f, green}, {red, 18.25f, red},
                          {red, 40, red}};
    const auto record = [&](const Step& s) {
        Renderer r(engine);
        r.begin_group(1);
        r.fill_quad({{0, 0, 200, 140}}, s.backdrop);
        r.end_group();
        r.begin_group(4);
        // The speck covers 11.5 to 13.5 by 12.5 to 14.5. The panel's corner is a curve of radius 8
        // around (18.3, 20), which passes through the speck: its outer corner is about 10.1 from
        // that centre and its inner one about 7.3.
        r.fill_quad({{11.5f, 12.5f, 2, 2}}, s.under);
        r.end_group();
        r.begin_group(2);
        r.fill_quad({{10.3f, 12, 150, 90}, {Color::rgb8(36, 40, 45), 1, Radius(8)}},
                    Color::rgb8(14, 15, 17));
        r.end_group();
        r.begin_group(3);
        // At 18.25 the dot starts just left of 18.3, where the rounded corner ends, so its grown
        // damage reaches into the corner.
        r.fill_quad({{s.dot, 20, 6, 6}, {Color{}, 0, Radius(3)}}, Color{1, 1, 1, 0.8f});
        r.end_group();
        return r.take();
    };
    expect_damage_repaints_as_full(steps, record);
}

// A ring and a label that did not change are copied from what cairo made of them last time, but
// only over the same pixels: a backdrop that changes colour under them, a speck under part of the
// label and a dot passing through both must each have them drawn again.
TEST(Damage, ARingOrLabelIsReusedOnlyOverThePixelsItWasDrawnOver) {
    TextEngine engine(test::geist_settings());
    struct Step {
        Color backdrop, speck;
        float dot, ring = 0.6f;
    };
    const Color blue{0.2f, 0.3f, 0.4f, 1}, red{0.7f, 0.1f, 0.3f, 1}, green{0.1f, 0.8f, 0.2f, 1};
    // Neighbouring entries change the backdrop with the speck, the speck alone, the dot or the
    // ring. The last goes back to the values of the first, but over pixels that a different scene
    // left behind.
    const Step steps[] = {{blue, blue, 150},      {blue, blue, 160},    {red, red, 160},
                          {red, green, 160},      {red, red, 160},      {red, red, 58},
                          {red, red, 30},         {red, red, 30, 0.9f}, {red, red, 160, 0.9f},
                          {blue, blue, 150, 0.6f}};
    const auto record = [&](const Step& s) {
        Renderer r(engine);
        r.begin_group(1);
        r.fill_quad({{0, 0, 200, 140}}, s.backdrop);
        r.end_group();
        r.begin_group(2);
        // Recorded before the label, so it lies under the text that starts at (12.4, 56) and
        // changes the pixels the glyphs blend with.
        r.fill_quad({{20.5f, 60.5f, 3, 3}}, s.speck);
        r.end_group();
        r.begin_group(3);
        Frame ring({40, 40});
        const float a = -std::numbers::pi_v<float> / 2;
        ring.stroke(std::move(Path::Builder().arc({20, 20}, 15, a, a + s.ring * 5)).build(),
                    {Color{1, 0.5f, 0.2f, 1}, 2.5f, LineCap::Round, LineJoin::Round, std::nullopt});
        // The frame's offset puts the ring's centre at (60.3, 30), so its radius of 15 spans x
        // 45.3 to 75.3. A dot at 58 covers 58 to 66, inside that span, while one at 150 or 160 is
        // well clear of it.
        r.draw_geometry(std::move(ring).into_geometry(), {40.3f, 10});
        r.fill_text(test::spec("Rate 1500 Hz", 13), {12.4f, 56}, {1, 1, 1, 0.9f}, unbounded_clip());
        r.end_group();
        r.begin_group(4);
        r.fill_quad({{s.dot, 30, 8, 8}, {Color{}, 0, Radius(4)}}, Color{1, 1, 1, 0.7f});
        r.end_group();
        return r.take();
    };
    expect_damage_repaints_as_full(steps, record);
}

// A card is left unpainted where a panel after it paints every pixel over, but only there: a dot
// leaving the panel's corner or crossing the edge where the panel's clip cuts it must be painted
// over by the card.
TEST(Damage, AnEarlierPanelIsPaintedOnlyWhereALaterOneLeavesIt) {
    TextEngine engine(test::geist_settings());
    const Color blue{0.2f, 0.3f, 0.4f, 1}, red{0.7f, 0.1f, 0.3f, 1};
    struct Step {
        Color card;
        Point dot;
    };
    // (40, 20) and (130, 20) lie wholly on the panel. (177, 60) covers x 177 to 183 and straddles
    // the clip edge at 180, and (11, 13) sticks out past the rounded corner. The change to red
    // alters the card while the dot stays still.
    const Step steps[] = {{blue, {40, 20}}, {blue, {177, 60}}, {blue, {11, 13}}, {red, {11, 13}},
                          {red, {130, 20}}, {red, {177, 60}},  {red, {40, 20}}};
    const auto record = [&](const Step& s) {
        Renderer r(engine);
        r.begin_group(1);
        r.fill_quad({{4, 4, 220, 150}, {Color::rgb8(36, 40, 45), 1, Radius(10)}}, s.card);
        r.end_group();
        r.begin_group(2);
        // The panel would reach x 200.3, but the clip ends it at 180. Beyond that the card shows,
        // so the panel must not count as covering its full rectangle.
        r.with_clip({0, 0, 180, 300}, [&] {
            r.fill_quad({{10.3f, 12, 190, 100}, {Color::rgb8(36, 40, 45), 2, Radius(8)}},
                        Color::rgb8(14, 15, 17));
        });
        r.end_group();
        r.begin_group(3);
        r.fill_quad({{s.dot.x, s.dot.y, 6, 6}, {Color{}, 0, Radius(3)}}, Color{1, 1, 1, 0.8f});
        r.end_group();
        return r.take();
    };
    expect_damage_repaints_as_full(steps, record);
}

// A bounds error smaller than the merged damage hides from the test above; this one holds every
// command to its bounds.
TEST(Damage, EveryCommandInksOnlyInsideItsBounds) {
    TextEngine engine(test::geist_settings());
    Scene scene;
    // Puts shapes at fractional positions: the gradient quad starts at 12.7, which is 15.875
    // pixels at scale 1.25, so rounding of the bounds matters.
    scene.offset = 2.7f;
    const DisplayList list = record(scene, engine);
    for (float scale : {1.0f, 1.25f, 2.0f}) {
        for (const Command& c : list.commands) {
            DisplayList alone;
            alone.groups = {Group{}};
            alone.commands = {c};
            // The copied command still carries its group number from the full list, while this
            // list has a single group.
            alone.commands[0].group = 0;
            const Image image = render_image(alone, {420, 300}, scale);
            const testing::Probe probe(image);
            const auto ink = probe.ink_bbox({0, 0, 0, 1}, 0, {0, 0, 420, 300});
            // Finds the smallest box around pixels that differ at all from opaque black, as the
            // tolerance is 0.
            ASSERT_TRUE(ink) << c.draw.index();
            // Both boxes are in device pixels. Ink may fill less than the bounds, as with clipped
            // text or an arc, but must not pass any of the four edges.
            const PixelRect allowed = probe.device_area(c.bounds);
            EXPECT_GE(ink->x, allowed.x) << c.draw.index() << " at " << scale;
            EXPECT_GE(ink->y, allowed.y) << c.draw.index() << " at " << scale;
            EXPECT_LE(ink->x + ink->width, allowed.x + allowed.width)
                << c.draw.index() << " at " << scale;
            EXPECT_LE(ink->y + ink->height, allowed.y + allowed.height)
                << c.draw.index() << " at " << scale;
        }
    }
}

} // namespace
} // namespace platform::gui
