/*
 * Drives the envelope editor with scripted pointer events and compares the gestures it logs for
 * its four parameters. A press picks a handle and begins a gesture, on two parameters for the
 * corner; moves set values, and a release, a second press or removal ends it. Because performed
 * edits move the handles, the tests ask the editor for its geometry again before aiming at one.
 * The last test repeats this with random input.
 */
#include "tests/velmik/widgets/control_harness.hpp"
#include "tests/velmik/widgets/test_params.hpp"
#include "velmik/src/widgets/envelope_editor.hpp"
#include "velmik/src/widgets/palette.hpp"

#include <gtest/gtest.h>

namespace velmik {
namespace {

using test::Driver;
using test::Strings;

// 324 x 124 bounds: the graph is (12, 12, 300, 100), a full time traverse 78 px.
struct Fixture {
    // The second argument is the default that a reset returns to, the third the value at the
    // start. Attack, decay and release start at 0 and sustain at 1, which puts the peak and the
    // corner on the same point.
    FloatParameter attack = test::unit_param("A", 0.1f, 0);
    FloatParameter decay = test::unit_param("D", 0.3f, 0);
    FloatParameter sustain = test::unit_param("S", 0.7f, 1);
    FloatParameter release = test::unit_param("R", 0.4f, 0);
    EnvelopeEditor env{attack, decay, sustain, release, palette::teal};
    Fixture() { env.height = gui::Length::fixed(124); }
};
constexpr gui::Rect bounds{0, 0, 324, 124};

TEST(EnvelopeEditor, HandlesOnOnePointArePickedInTurn) {
    Fixture f;
    Driver d(f.env, bounds);
    const auto geo = f.env.geometry(d.bounds());
    EXPECT_EQ(geo.attack_peak, (gui::Point{12, 12}));
    EXPECT_EQ(geo.corner, (gui::Point{12, 12}));
    // Three full traverses of 78 px leave 300 - 234 = 66 px for the sustain stretch. With all
    // times at 0, the release handle sits at 12 + 66 = 78.
    EXPECT_EQ(geo.release_end, (gui::Point{78, 112}));
    for (int i = 0; i < 3; ++i) {
        // Long enough that the next click is not taken as a double click, which would reset values
        // instead of taking the next handle.
        d.wait(400);
        d.click_at({12, 13});
    }
    EXPECT_EQ(d.log(), (Strings{"Begin A", "End A", "Begin D", "Begin S", "End D", "End S",
                                "Begin A", "End A"}));
}

TEST(EnvelopeEditor, AHandleReachesElevenPixels) {
    Fixture f;
    Driver d(f.env, bounds);
    // The handle is at x = 78, so 89 is exactly 11 px away and still counts, while 89.1 does not.
    EXPECT_EQ(envelope_handle_at(f.env, {}, d.bounds(), 89, 112), EnvelopeHandle::ReleaseEnd);
    EXPECT_EQ(envelope_handle_at(f.env, {}, d.bounds(), 89.1f, 112), EnvelopeHandle::None);
    d.press_at({100, 112});
    EXPECT_TRUE(d.log().empty());
    EXPECT_FALSE(d.flags.captured);
    d.release();
    EXPECT_FALSE(d.flags.captured) << "a release with no drag is left alone";
}

TEST(EnvelopeEditor, DragsMapAbsolutelyFromThePress) {
    Fixture f;
    f.attack.set_plain(0.2f);
    f.decay.set_plain(0.5f);
    Driver d(f.env, bounds);
    const gui::Point peak = f.env.geometry(d.bounds()).attack_peak;
    d.press_at(peak);
    // Attack starts at 0.2 and 39 px is half a traverse, giving 0.7. At 78 px the sum of 1.2
    // clamps to 1, and 100 px clamps to the same value, so no Set is logged. Returning to the
    // press point gives exactly 0.2 again, because offsets count from the press.
    for (float dx : {39.0f, 78.0f, 100.0f, 0.0f})
        d.move({peak.x + dx, peak.y});
    d.release();
    EXPECT_EQ(d.log(), (Strings{"Begin A", "Set A 0.700", "Set A 1.000", "Set A 0.200", "End A"}));
    EXPECT_EQ(d.interaction(), gui::Interaction::ResizeHorizontal);

    d.take();
    const gui::Point corner = f.env.geometry(d.bounds()).corner;
    d.wait(400);
    d.press_at(corner);
    EXPECT_EQ(d.interaction(), gui::Interaction::Grabbing);
    // The graph is 100 px high, so this takes sustain from 1 to 0. The x does not change, and
    // decay gets a Begin and End with no Set.
    d.move({corner.x, corner.y + 100});
    d.release();
    EXPECT_EQ(d.log(), (Strings{"Begin D", "Begin S", "Set S 0.000", "End D", "End S"}));
}

TEST(EnvelopeEditor, DoubleClickOrControlPressResetsTheCorner) {
    for (const bool control : {false, true}) {
        Fixture f;
        f.decay.set_plain(0.3f); // already at its default: no Set
        Driver d(f.env, bounds);
        const gui::Point corner = f.env.geometry(d.bounds()).corner;
        if (control) {
            d.modifiers({.control = true});
        } else {
            // The first click of the pair only opens and closes a gesture. Its log is discarded,
            // and the clock stands still so that the next click makes a double click. With control
            // held, one press is enough.
            d.click_at(corner);
            d.take();
        }
        d.click_at(corner);
        EXPECT_EQ(d.log(), (Strings{"Begin D", "Begin S", "Set S 0.700", "End D", "End S"}))
            << control;
    }
}

TEST(EnvelopeEditor, LabelsAddARowUnderTheGraph) {
    Fixture f;
    f.env.labels = true;
    f.env.height = gui::Length::fixed(100);
    // The label row adds 36 to the fixed height of 100. The graph loses only its 12 px margins at
    // top and bottom, so it is 76 high.
    EXPECT_EQ(f.env.size().height, gui::Length::fixed(136));
    Driver d(f.env, {0, 0, 324, 300});
    EXPECT_EQ(d.bounds().height, 136);
    EXPECT_EQ(f.env.geometry(d.bounds()).graph, (gui::Rect{12, 12, 300, 76}));
}

TEST(EnvelopeEditor, AnOpenDragIsAlwaysClosed) {
    Fixture f;
    Driver d(f.env, bounds);
    d.press_at({78, 112});
    d.wait(400);
    d.press(); // a second press (touch and mouse together) ends the first gesture
    // Removal in mid-drag must emit the missing End, since no release will come.
    d.drop();
    EXPECT_EQ(d.log(), (Strings{"Begin R", "End R", "Begin R", "End R"}));
}

TEST(EnvelopeEditor, BalancedOverRandomScripts) {
    Fixture f;
    bool shown = true;
    // A new editor is built on each rebuild, so a drag must live in the widget tree and not in the
    // record. Returning an empty element removes the editor, possibly during a drag.
    auto sim = test::control_sim([&]() -> gui::Element<ParamEdit> {
        if (!shown)
            return gui::Element<ParamEdit>();
        EnvelopeEditor e(f.attack, f.decay, f.sustain, f.release, palette::teal);
        e.height = gui::Length::fixed(124);
        e.width = gui::Length::fixed(324);
        return e;
    });
    test::RandomScript script;
    script.area = bounds;
    script.window = {400, 200};
    script.extra = {[&] { shown = !shown; }};
    script.hot = [&] {
        EnvelopeEditor e(f.attack, f.decay, f.sustain, f.release, palette::teal);
        const auto g = e.geometry(bounds);
        return std::vector<gui::Point>{g.attack_peak, g.corner, g.release_end};
    };
    script.run(*sim, 5);
    EXPECT_EQ(test::gesture_fault(sim->messages(), true), "");
    // Guards against a script that passes because it hardly ever grabbed a handle.
    EXPECT_GT(sim->messages().size(), 50u);
}

} // namespace
} // namespace velmik
