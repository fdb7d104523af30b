/*
 * Records what the string view draws into a display list and checks the geometry of the commands,
 * with no window or real fonts involved. A test fills a snapshot of the chain, draws it for one
 * editor section, then filters the list by size, shape or colour to pick out masses, ticks, bars
 * or springs. In the standard 600 x 160 widget the chain's area starts at x = 14, y = 26 and
 * measures 572 x 126, and the expected positions are built from these numbers.
 */
#include "platform/gui/testing/fake_text_engine.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/string_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using tamsel::StringSnapshotData;

// The finished list is taken out of the renderer before the renderer and its text engine go out of
// scope, so callers can keep it.
gui::DisplayList record(const std::function<void(gui::Renderer&)>& draw) {
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    draw(r);
    return r.take();
}

gui::DisplayList draw_chain(const StringSnapshotData& c, EditorSection s,
                            gui::Rect bounds = {0, 0, 600, 160}) {
    return record([&](gui::Renderer& r) { draw_string_view(r, bounds, c, s); });
}

// A chain at rest with even coefficients, as a silent instrument publishes it.
StringSnapshotData resting_chain() {
    // Displacements and window positions keep their defaults: no deflection, and both windows
    // centred until a test moves one.
    StringSnapshotData c;
    c.tensions.fill(0.3f);
    c.dampings.fill(0.02f);
    c.masses.fill(1);
    c.stiffnesses.fill(0.3f);
    return c;
}

// The pointers refer into the list, so it has to outlive the result. This holds for masses() too:
// use a named list, or finish within the same expression. Sizes are compared with a tolerance
// because the view computes them in float.
std::vector<const gui::QuadCommand*> quads_sized(const gui::DisplayList& l, float w, float h) {
    std::vector<const gui::QuadCommand*> out;
    for (const auto* q : l.all<gui::QuadCommand>())
        if (std::fabs(q->quad.bounds.width - w) < 1e-3f &&
            std::fabs(q->quad.bounds.height - h) < 1e-3f)
            out.push_back(q);
    return out;
}

// The masses: round quads whose radius is half their width.
std::vector<const gui::QuadCommand*> masses(const gui::DisplayList& l) {
    std::vector<const gui::QuadCommand*> out;
    for (const auto* q : l.all<gui::QuadCommand>())
        if (q->quad.border.radius.tl > 0 && q->quad.border.width == 0 &&
            std::fabs(q->quad.border.radius.tl - q->quad.bounds.width / 2) < 1e-4f)
            out.push_back(q);
    return out;
}

// The stroked segments, however many geometries hold them.
std::size_t strokes(const gui::DisplayList& l) {
    std::size_t n = 0;
    for (const auto* g : l.all<gui::GeometryCommand>())
        n += g->geometry.ops().size();
    return n;
}

std::vector<std::string> texts(const gui::DisplayList& l) {
    std::vector<std::string> out;
    for (const auto* t : l.all<gui::TextCommand>())
        out.emplace_back(t->content());
    return out;
}

TEST(StringView, NarrowWidgetShowsOnlyItsBackdrop) {
    // The 14 px margins on both sides use up 28 px. A width of 29 leaves 1 px and draws nothing
    // more than the backdrop, while 30 leaves 2 px and draws the chain.
    for (const float w : {0.0f, 10.0f, 29.0f}) {
        const auto l = draw_chain(resting_chain(), EditorSection::Drive, {5, 5, w, 120});
        EXPECT_EQ(l.commands.size(), 1u) << w;
    }
    EXPECT_GT(draw_chain(resting_chain(), EditorSection::None, {5, 5, 30, 120}).commands.size(),
              1u);
    // Narrower than a label plus its arrow room: still drawn, the label starting at the area.
    const auto l = record([](gui::Renderer& r) {
        draw_marker_label(r, {20, 0, 30, 40}, {palette::teal, "DRIVE", true, 10, 0.5f, 0.2f, 1},
                          {0, 0, 60, 40});
    });
    // Five letters at 9 * 0.62 px make 27.9, plus 12 for the arrow and 3 px of backdrop on each
    // side: 45.9. The content of 39.9 is wider than the 30 px area, so it can't be centred and
    // starts at x = 20, with the backdrop 3 px before it.
    const auto backdrop = quads_sized(l, 5 * 9 * 0.62f + 12 + 6, 12);
    ASSERT_EQ(backdrop.size(), 1u);
    EXPECT_FLOAT_EQ(backdrop[0]->quad.bounds.x, 20 - 3);
}

TEST(StringView, AtRestTheChainLiesOnTheRestLineWithBracketsAtTheWindows) {
    StringSnapshotData c = resting_chain();
    c.strike_centre = 0.25f;
    const auto l = draw_chain(c, EditorSection::None);
    const auto m = masses(l);
    ASSERT_EQ(m.size(), 64u);
    // Half of the 126 px area below its top edge: 26 + 63 = 89.
    const float rest = 26 + (160 - 34) / 2.0f;
    for (const auto* q : m)
        EXPECT_FLOAT_EQ(q->quad.bounds.y + q->quad.bounds.height / 2, rest);
    EXPECT_EQ(texts(l), (std::vector<std::string>{"STRIKE", "DRIVE"}));
    // The centre ticks (6 px) at the two window centres.
    const auto centres = quads_sized(l, 1, 6);
    ASSERT_EQ(centres.size(), 2u);
    // A tick is 1 px wide, so its middle lies 0.5 px after its left edge. The strike centre is at
    // 14 + 143 = 157 and the drive centre at 14 + 286 = 300.
    EXPECT_FLOAT_EQ(centres[0]->quad.bounds.x + 0.5f, 14 + 0.25f * 572);
    EXPECT_FLOAT_EQ(centres[1]->quad.bounds.x + 0.5f, 14 + 0.5f * 572);
    // No drive shading while the drive is idle and its section not shown; shown with it.
    auto shading = [](const gui::DisplayList& list) {
        int n = 0;
        // Only the red channel is compared, so a column counts whatever its alpha. The colour is
        // read from each quad in the list, and std::get throws if one has another kind of
        // background.
        for (const auto* q : list.all<gui::QuadCommand>())
            n += std::get<gui::Color>(q->background).r == palette::teal.r &&
                 q->quad.bounds.width == 1 && q->quad.bounds.height == 160 - 34;
        return n;
    };
    EXPECT_EQ(shading(l), 0);
    EXPECT_GT(shading(draw_chain(c, EditorSection::Drive)), 10);
}

TEST(StringView, WrappedBracketHasTicksOnlyAtTheWindowsTrueEnds) {
    const gui::Rect area{10, 0, 200, 40};
    // The window is centred on 0.05 and 0.2 wide, so it runs from -0.05 to 0.15. The part below 0
    // reappears at the other end as 0.95 to 1. The cuts at 0 and 1 are not ends of the window and
    // get no tick.
    const auto l = record([&](gui::Renderer& r) {
        draw_marker_label(r, area, {palette::text, "STRIKE", false, 10, 0.05f, 0.2f, 0},
                          {0, 0, 220, 40});
    });
    std::vector<float> ticks;
    for (const auto* q : quads_sized(l, 1, 4))
        ticks.push_back((q->quad.bounds.x + 0.5f - area.x) / area.width);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_NEAR(ticks[0], 0.15f, 1e-5f);
    EXPECT_NEAR(ticks[1], 0.95f, 1e-5f);
    std::vector<std::pair<float, float>> spans;
    for (const auto* q : quads_sized(l, 0.15f * 200, 1))
        spans.emplace_back(q->quad.bounds.x, q->quad.bounds.width);
    EXPECT_EQ(spans.size(), 1u) << "the span [0, 0.15]";
    EXPECT_EQ(quads_sized(l, 0.05f * 200, 1).size(), 1u) << "the span [0.95, 1]";

    // The shading wraps alike: columns lit at both ends of the area, none in the middle.
    const auto s = record([&](gui::Renderer& r) {
        // On 64 px the window from -0.08 to 0.12 lights columns up to about 7.7 and, wrapped, from
        // about 58.9. The limits of 10 and 50 below leave room for rounding to whole columns.
        draw_window_shading(r, {0, 0, 64, 10}, palette::text, 0.02f, 0.2f, 1);
    });
    std::vector<float> columns;
    for (const auto* q : s.all<gui::QuadCommand>())
        columns.push_back(q->quad.bounds.x);
    ASSERT_FALSE(columns.empty());
    EXPECT_LT(columns.front(), 3);
    EXPECT_GT(columns.back(), 60);
    for (const float x : columns)
        EXPECT_TRUE(x < 10 || x > 50) << x;
}

TEST(StringView, MassRadiiAndDampingColours) {
    StringSnapshotData c = resting_chain();
    // A mass of zero, below zero or NaN is drawn like a mass of 1, with a radius of 2.2 px, so bad
    // data never makes a dot vanish.
    c.masses[0] = 1;
    c.masses[1] = 0.25f;
    c.masses[2] = 0;
    c.masses[3] = -1;
    c.masses[4] = NAN;
    c.dampings[0] = 0.1f;
    c.dampings[1] = 0.5f;
    c.dampings[2] = 0;
    // Showing the Weight section must not change the radii; both sections have to give the same
    // sizes.
    for (const EditorSection s : {EditorSection::None, EditorSection::Weight}) {
        const auto chain = draw_chain(c, s);
        const auto m = masses(chain);
        ASSERT_EQ(m.size(), 64u);
        const float expected[] = {2.2f, 1, 2.2f, 2.2f, 2.2f};
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(m[i]->quad.border.radius.tl, expected[i]) << i;
    }
    // Only the Damping section colours the masses by their coefficient. The highlight is already
    // full at 0.1, so 0.5 looks the same, and a damping of 0 keeps the accent colour.
    const auto chain = draw_chain(c, EditorSection::Damping);
    const auto m = masses(chain);
    EXPECT_EQ(std::get<gui::Color>(m[0]->background), palette::text);
    EXPECT_EQ(std::get<gui::Color>(m[1]->background), palette::text);
    EXPECT_EQ(std::get<gui::Color>(m[2]->background), palette::accent);
    EXPECT_EQ(std::get<gui::Color>(masses(draw_chain(c, EditorSection::None))[0]->background),
              palette::accent);
}

TEST(StringView, MaterialCaptionWritesSmallValuesWithFourDecimals) {
    StringSnapshotData c = resting_chain();
    c.dampings.fill(0.3f);
    c.dampings[5] = 0.005f;
    c.dampings[6] = NAN;
    const auto t = texts(draw_chain(c, EditorSection::Damping));
    ASSERT_FALSE(t.empty());
    // The range runs from the smallest to the largest finite damping; the NaN is skipped. The
    // small end 0.005 gets four decimals, the 0.3 three.
    EXPECT_EQ(t[0], "DAMPING · PER MASS · 0.0050–0.300");
    EXPECT_EQ(t[1], "STRIKE") << "only the strike marker, dimmed";
    EXPECT_EQ(t.size(), 2u);
}

TEST(StringView, MaterialBarsFollowTheSectionsCoefficient) {
    StringSnapshotData c = resting_chain();
    c.stiffnesses.fill(0.09f); // 15 % of 0.6
    c.stiffnesses[10] = 0.42f; // 70 %
    // Bars may take up 38 % of the area's height. At 15 % of full scale a bar is 0.15 * 0.38 * 126
    // = 7.2 px high, at 70 % it is 33.5 px.
    const float H = 160 - 34;
    const auto l = draw_chain(c, EditorSection::Stiffness);
    std::vector<const gui::QuadCommand*> bars;
    // The bars are the only quads filled with the text colour at exactly this alpha, and the count
    // of 64 confirms the match.
    for (const auto* q : l.all<gui::QuadCommand>())
        if (std::get<gui::Color>(q->background) == palette::text.with_alpha(0.16f))
            bars.push_back(q);
    ASSERT_EQ(bars.size(), 64u);
    EXPECT_NEAR(bars[0]->quad.bounds.height, 0.15f * 0.38f * H, 0.01f);
    EXPECT_NEAR(bars[10]->quad.bounds.height, 0.70f * 0.38f * H, 0.01f);
    for (const auto* b : bars)
        EXPECT_NEAR(b->quad.bounds.y + b->quad.bounds.height, 26 + H, 1e-3f);
    // Stiffness bars stand between their masses, the last one on mass 63.
    const float step = 572 / 63.0f, bw = 0.6f * 572 / 64;
    EXPECT_NEAR(bars[0]->quad.bounds.x + bw / 2, 14 + step / 2, 1e-3f);
    EXPECT_NEAR(bars[63]->quad.bounds.x + bw / 2, 14 + 572, 1e-3f);
}

TEST(StringView, NonFiniteDisplacementsBreakTheLineAndLeaveTheScaleAlone) {
    StringSnapshotData c = resting_chain();
    c.displacements[20] = 1;
    c.displacements[30] = NAN;
    c.displacements[31] = INFINITY;
    const auto l = draw_chain(c, EditorSection::Tension);
    // The two masses without a finite position are left out. Index 20 still means mass 20 below,
    // because the gap comes after it.
    EXPECT_EQ(masses(l).size(), 62u);
    const float H = 160 - 34, rest = 26 + H / 2;
    // The largest displacement is scaled to 42 % of the height, so mass 20 sits at 89 - 52.9 =
    // 36.1. If INFINITY entered the scale, this mass would fall back to the rest line.
    EXPECT_NEAR(masses(l)[20]->quad.bounds.y + masses(l)[20]->quad.bounds.height / 2,
                rest - 0.42f * H, 1e-3f)
        << "the peak is the largest finite displacement";
    for (const auto& cmd : l.commands) {
        EXPECT_TRUE(std::isfinite(cmd.bounds.x) && std::isfinite(cmd.bounds.y) &&
                    std::isfinite(cmd.bounds.width) && std::isfinite(cmd.bounds.height));
    }
    // 63 inner springs less the three touching masses 30 and 31, plus 8 end-spring parts.
    EXPECT_EQ(strokes(l), 63u - 3 + 8);
}

TEST(StringView, DriveArrowPointsWithTheSignal) {
    // The bounds of the strokes: shaft first, then the two halves of the head.
    auto arrow = [](float signal) {
        const auto l = record([&](gui::Renderer& r) {
            draw_marker_label(r, {0, 0, 300, 60},
                              {palette::teal, "DRIVE", true, 30, 0.5f, 0.2f, signal},
                              {0, 0, 300, 60});
        });
        std::vector<gui::Rect> out;
        for (const auto& c : l.commands)
            if (std::holds_alternative<gui::GeometryCommand>(c.draw))
                out.push_back(c.bounds);
        return out;
    };
    // A signal of exactly 0.02 in either direction still counts as idle, and NaN is treated the
    // same way.
    EXPECT_TRUE(arrow(0.02f).empty());
    EXPECT_TRUE(arrow(-0.02f).empty());
    EXPECT_TRUE(arrow(NAN).empty());
    for (const float z : {1.0f, 3.0f, -1.0f}) {
        const auto a = arrow(z);
        ASSERT_EQ(a.size(), 3u);
        const float shaft_mid = a[0].y + a[0].height / 2;
        EXPECT_NEAR(shaft_mid, 30, 1e-3f) << "5 px on each side of the row";
        EXPECT_GT(a[0].height, 10) << z;
        const float head_mid = a[1].y + a[1].height / 2;
        // Screen y grows downwards, so a head above the row has the smaller value.
        if (z > 0)
            EXPECT_LT(head_mid, 30 - 2) << "a positive drive points up";
        else
            EXPECT_GT(head_mid, 30 + 2);
    }
    EXPECT_GT(arrow(1)[0].height, arrow(0.25f)[0].height);

    // Through the view: a drive just under 0.004 draws no arrow, the springs and end springs alone.
    StringSnapshotData c = resting_chain();
    c.drive_signal = -0.0039f;
    EXPECT_EQ(strokes(draw_chain(c, EditorSection::None)), 63u + 8);
}

TEST(StringView, LiveValuesComeFromTheSharedSnapshot) {
    auto snapshot = tamsel::new_string_snapshot();
    std::vector<float> disp(64, 0.0f);
    // The peak is taken by magnitude: -2 is the largest, so mass 40 is drawn at the full 42 %
    // below the rest line, at 89 + 52.9 = 141.9, just as far as a peak of -1 would be.
    disp[40] = -2;
    std::vector<float> ones(64, 1.0f);
    tamsel::StringSnapshotSource src;
    src.arrays = {disp, disp, ones, ones, ones, ones};
    src.scalars = {0.5f, 0.2f, 0.5f, 0.2f, 0, 0, 0};
    tamsel::write_string_snapshot(*snapshot, src);
    const auto l = record([&](gui::Renderer& r) {
        draw_string_view_record(r, {0, 0, 600, 160}, {snapshot, EditorSection::None});
    });
    const float H = 160 - 34;
    const auto m = masses(l);
    ASSERT_EQ(m.size(), 64u);
    EXPECT_NEAR(m[40]->quad.bounds.y + m[40]->quad.bounds.height / 2, 26 + H / 2 + 0.42f * H,
                1e-3f);
    // The first section wins unless it is None; only then does the second one count.
    EXPECT_EQ(shown_section(EditorSection::Drive, EditorSection::Weight), EditorSection::Drive);
    EXPECT_EQ(shown_section(EditorSection::None, EditorSection::Weight), EditorSection::Weight);
}

} // namespace
} // namespace vorlane
