/*
 * Checks the EQ curve's handles, gestures and drawing against a flat EQ. The fixture sets gains
 * and frequencies so that positions can be worked out by hand; tests then change single parameters
 * and either send events through a driver or record a drawing and inspect its quads and stroke.
 * Handles are addressed by index, with the low cut at 0, the mid band at 2 and the high cut at 4,
 * and drawn quads by their order, so a change to either order shows up here.
 */
#include "platform/gui/testing/fake_text_engine.hpp"
#include "tests/velmik/widgets/control_harness.hpp"
#include "velmik/src/widgets/eq_curve/eq_curve.hpp"
#include "velmik/src/widgets/palette.hpp"

#include <gtest/gtest.h>

namespace velmik {
namespace {

using test::Driver;
using test::Strings;

// 316 x 216 bounds: the graph is (8, 8, 300, 200), 0 dB at y = 108.
constexpr gui::Rect bounds{0, 0, 316, 216};

// The curve is built from the parameters in fx, so fx is declared first and both must stay alive
// together.
struct Fixture {
    tamsel::FxParams fx = tamsel::new_fx_params({});
    EqCurve curve{fx.eq, palette::accent};
    Fixture() { flatten(); }
    // Gains go to 0 dB and the cuts to the outer ends of their ranges, where they do not filter.
    // The mid frequency is the square root of 20 x 20000, about 632.456, which is the middle of a
    // log axis.
    void flatten() {
        for (FloatParameter* gain : {&fx.eq.low_gain, &fx.eq.mid_gain, &fx.eq.high_gain})
            gain->set_plain(0);
        fx.eq.low_cut.set_plain(20);
        fx.eq.high_cut.set_plain(20000);
        fx.eq.mid_freq.set_plain(632.456f);
    }
    gui::Point mid() const { return curve.handles(eq_graph_rect(bounds))[2].position; }
};

// Draws with the driver's tree, layout and cursor into a renderer of its own. The list is taken
// out by value, so it remains usable after that renderer is gone.
gui::DisplayList draw(const EqCurve& c, Driver& d) {
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    c.draw(d.tree(), r, {}, d.layout(), d.cursor, {0, 0, 500, 500});
    return r.take();
}

TEST(EqCurve, HandlesSitOnTheLogAxisAndTheGainScale) {
    Fixture f;
    const gui::Point centre = f.mid();
    EXPECT_NEAR(centre.x, 158, 0.01f);
    EXPECT_NEAR(centre.y, 108, 0.01f);
    f.fx.eq.mid_gain.set_plain(18);
    // 18 dB raises the handle from 108 to 33, which is 75 of the 100 px above the 0 dB line. The
    // graph's top edge therefore stands for 24 dB.
    EXPECT_NEAR(f.mid().y, 8 + 200.0f / 8, 0.01f);
}

TEST(EqCurve, PicksTheNearestHandleWithinTenPixelsAndTheLowerIndexOnATie) {
    Fixture f;
    EqHandles hs = f.curve.handles(eq_graph_rect(bounds));
    // Two handles are moved by hand to 20 px apart. At x = 110 both are 10 px away and index 1
    // wins; at 111 index 2 is nearer. At 90 the distance is exactly 10 and still counts, at 89.9
    // it is 10.1 and nothing is picked.
    hs[1].position = {100, 100};
    hs[2].position = {120, 100};
    const gui::Rect g = eq_graph_rect(bounds);
    EXPECT_EQ(eq_handle_at(hs, g, 110, 100), 1u);
    EXPECT_EQ(eq_handle_at(hs, g, 111, 100), 2u);
    EXPECT_EQ(eq_handle_at(hs, g, 90, 100), 1u);
    EXPECT_EQ(eq_handle_at(hs, g, 89.9f, 100), std::nullopt);
}

TEST(EqCurve, DragsClampToTheParametersRanges) {
    Fixture f;
    Driver d(f.curve, bounds);
    d.press_at(f.mid());
    EXPECT_EQ(d.interaction(), gui::Interaction::Grabbing);
    // This point lies outside the graph to the right and above, so both values would overshoot and
    // must stop at 1.
    d.move({316, 0});
    d.release();
    EXPECT_EQ(d.log(), (Strings{"Begin EQ Mid Freq", "Begin EQ Mid Gain", "Set EQ Mid Freq 1.000",
                                "Set EQ Mid Gain 1.000", "End EQ Mid Freq", "End EQ Mid Gain"}));
}

TEST(EqCurve, ADoubleClickResetsTheLowCutOnly) {
    Fixture f;
    // Moved off its default so that the reset has something to set; the expected 0.000 is the
    // lowest cut frequency.
    f.fx.eq.low_cut.set_plain(100);
    Driver d(f.curve, bounds);
    const gui::Point cut = f.curve.handles(eq_graph_rect(bounds))[0].position;
    d.click_at(cut);
    d.take();
    d.click_at(cut);
    EXPECT_EQ(d.log(), (Strings{"Begin EQ Low Cut", "Set EQ Low Cut 0.000", "End EQ Low Cut"}));
    // The double click resets and closes its gesture without leaving a drag behind.
    EXPECT_FALSE(d.tree().get<EqCurveState>().dragged);
}

TEST(EqCurve, AReleaseEndsTheDragEvenWithoutAPointer) {
    Fixture f;
    Driver d(f.curve, bounds);
    d.release();
    EXPECT_FALSE(d.flags.captured) << "a release with no drag is left alone";
    d.press_at(f.mid());
    // The release now arrives with no position. It must still end the drag, or the later move
    // would go on setting values.
    d.cursor = gui::Cursor::unavailable();
    d.release();
    EXPECT_TRUE(d.flags.captured);
    d.move({10, 10});
    EXPECT_EQ(d.log(), (Strings{"Begin EQ Mid Freq", "Begin EQ Mid Gain", "End EQ Mid Freq",
                                "End EQ Mid Gain"}));
}

TEST(EqCurve, AFlatEqDrawsNoFillAndGreyHandles) {
    Fixture f;
    Driver d(f.curve, bounds);
    const gui::DisplayList list = draw(f.curve, d);
    const auto quads = list.all<gui::QuadCommand>();
    // panel, three grid lines, the 0 dB line, five handles
    ASSERT_EQ(quads.size(), 10u);
    // The five quads before these are the panel and the lines, so indices 5 to 9 are the handles.
    for (size_t i = 5; i < 10; ++i)
        EXPECT_EQ(std::get<gui::Color>(quads[i]->background), palette::hover) << i;
    const auto& curve =
        std::get<gui::StrokeOp>(list.all<gui::GeometryCommand>().at(0)->geometry.ops().at(0));
    // Path points are relative to the geometry's origin, which is added back to compare with the
    // window's y of 108.
    const gui::Point origin = list.all<gui::GeometryCommand>()[0]->origin;
    // One point per pixel column of the 300 px wide graph.
    EXPECT_EQ(curve.path.segments().size(), 300u);
    for (const auto& seg : curve.path.segments())
        EXPECT_NEAR(seg.point.y + origin.y, 108, 1e-3f);
}

TEST(EqCurve, CutsThatFilterShowInUseByTheSoundsOwnBounds) {
    struct Case {
        float low_cut, high_cut;
        bool low_used, high_used;
    };
    // At 20 and 20000 Hz the cuts do nothing and count as unused; one hertz inside those ends is
    // enough to put them in use.
    const Case cases[] = {
        {20, 20000, false, false}, {1000, 1000, true, true}, {21, 19999, true, true}};
    for (const Case& c : cases) {
        Fixture f;
        f.fx.eq.low_cut.set_plain(c.low_cut);
        f.fx.eq.high_cut.set_plain(c.high_cut);
        EXPECT_EQ(f.curve.in_use(0), c.low_used) << c.low_cut;
        EXPECT_EQ(f.curve.in_use(4), c.high_used) << c.high_cut;
    }
    Fixture f;
    f.fx.eq.low_cut.set_plain(1000);
    Driver d(f.curve, bounds);
    const gui::DisplayList list = draw(f.curve, d);
    const auto quads = list.all<gui::QuadCommand>();
    EXPECT_EQ(std::get<gui::Color>(quads[quads.size() - 5]->background), palette::accent)
        << "the low cut's handle, first of the five last quads";
    // Shading is recognized by its alpha of 0.12, with each matching quad adding one. On the log
    // axis 1 kHz lies at about 0.566 of the width, so roughly 170 columns are below the cut.
    int shaded = 0;
    for (const auto* q : list.all<gui::QuadCommand>())
        shaded += std::get<gui::Color>(q->background).a == 0.12f;
    EXPECT_GT(shaded, 100) << "a 1 kHz low cut shades the lows";
}

TEST(EqCurve, ANarrowCurveHasOneColumn) {
    Fixture f;
    f.fx.eq.mid_gain.set_plain(12);
    // The 8 px margins on both sides use up the whole width of 16. The curve still gets one
    // column, so the path is never empty.
    Driver d(f.curve, {0, 0, 16, 100});
    const gui::DisplayList list = draw(f.curve, d);
    const auto& curve =
        std::get<gui::StrokeOp>(list.all<gui::GeometryCommand>().at(0)->geometry.ops().at(0));
    EXPECT_EQ(curve.path.segments().size(), 1u);
}

TEST(EqCurve, BalancedOverRandomScripts) {
    Fixture f;
    bool shown = true;
    auto sim = test::control_sim(
        [&]() -> gui::Element<ParamEdit> {
            // Toggling to an empty element removes the curve at random moments, so an open drag on
            // two parameters has to be closed on removal as well.
            if (!shown)
                return gui::Element<ParamEdit>();
            EqCurve c(f.fx.eq, palette::accent);
            c.width = gui::Length::fixed(316);
            c.height = gui::Length::fixed(216);
            return c;
        },
        {400, 300});
    test::RandomScript script;
    script.area = bounds;
    script.window = {400, 300};
    script.extra = {[&] { shown = !shown; }};
    script.hot = [&] {
        // Recomputed from the parameters whenever the script asks, so moves aim at where the
        // handles are now and not where they began.
        EqHandles hs = EqCurve(f.fx.eq, palette::accent).handles(eq_graph_rect(bounds));
        std::vector<gui::Point> out;
        for (const EqHandle& h : hs)
            out.push_back(h.position);
        return out;
    };
    script.run(*sim, 3);
    EXPECT_EQ(test::gesture_fault(sim->messages(), true), "");
    // Makes sure the random moves really did grab handles; an almost empty log would balance
    // trivially.
    EXPECT_GT(sim->messages().size(), 50u);
}

} // namespace
} // namespace velmik
