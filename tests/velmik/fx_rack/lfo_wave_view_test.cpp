/*
 * Plays pointer and wheel scripts on the LFO display and compares the edits it sends, then checks
 * the curve it draws. The sync selector picks what a gesture edits: at 0 the rate, sent as a group
 * with begin and end, and otherwise the division, sent as single edits. Fixture ties a view to its
 * two parameters, and Driver feeds it events and logs the edits as text. The drawing tests bypass
 * Driver and read points from a display list, and the last test mixes random input with sync
 * changes from outside.
 */
#include "platform/gui/testing/fake_text_engine.hpp"
#include "tests/velmik/widgets/control_harness.hpp"
#include "tests/velmik/widgets/test_params.hpp"
#include "velmik/src/fx_rack/lfo_wave_view.hpp"
#include "velmik/src/widgets/palette.hpp"

#include <gtest/gtest.h>

namespace velmik {
namespace {

using test::Driver;
using test::Strings;

constexpr gui::Rect bounds{0, 0, 216, 64}; // plot 200 wide, centre line at y = 32

// The view points at the two parameters beside it, so a Fixture must stay where it was built: a
// copy's view would still point into the original.
struct Fixture {
    FloatParameter rate = test::unit_param("Rate", 0.5f, 0.5f);
    ChoiceParameter sync = test::sync_division_param();
    LfoWaveView view{gui::Length::fixed(216), gui::Length::fixed(64), palette::teal};
    Fixture() {
        view.rate_param = &rate;
        view.sync_param = &sync;
    }
};

void drag(Driver& d, gui::Point from, float dx, int steps) {
    d.press_at(from);
    for (int i = 1; i <= steps; ++i)
        d.move({from.x + dx * static_cast<float>(i) / static_cast<float>(steps), from.y});
    d.release();
}

TEST(LfoWaveView, DragsAndWheelEditTheRateOrTheDivision) {
    struct Case {
        const char* name;
        int division; // the sync selector before the script
        void (*script)(Driver&);
        Strings edits;
    };
    // Divisions are logged as index / 12, so 4, 5, 6 and 7 read 0.333, 0.417, 0.500 and 0.583.
    const Case cases[] = {
        {"shift-drag 100 px left raises the rate by 0.067",
         0,
         [](Driver& d) {
             // With shift held 100 px give 0.067, or 1 / 1500 per pixel, a fifth of the plain
             // drag's 1 / 300.
             d.modifiers({.shift = true});
             drag(d, {100, 30}, -100, 1);
         },
         {"Begin Rate", "Set Rate 0.567", "End Rate"}},
        {"synced 1/4 and 48 px right gives 1/8D, one step per 24 px",
         5,
         [](Driver& d) {
             // The four moves add up to two steps, from division 5 to 7. Just two edits come out,
             // so a move that stays on the same division sends nothing.
             drag(d, {50, 30}, 48, 4);
         },
         {"Once Sync 0.500", "Once Sync 0.583"}},
        {"the division drag rounds to the nearest division",
         5,
         [](Driver& d) {
             // 13 / 24 is a little over half a step, which rounds up to one.
             drag(d, {50, 30}, 13, 1);
         },
         {"Once Sync 0.500"}},
        {"a line up steps to the longer division",
         5,
         [](Driver& d) {
             d.move({50, 30});
             d.lines(1);
         },
         {"Once Sync 0.333"}},
        {"never Hz",
         1,
         [](Driver& d) {
             // Division 1 is the lowest synced choice. Both gestures push towards 0, the free
             // rate, and must stop at 1 without sending an edit.
             d.move({50, 30});
             d.lines(1);
             drag(d, {50, 30}, -200, 4);
         },
         {}},
        {"a horizontal scroll does not step",
         5,
         [](Driver& d) {
             d.move({50, 30});
             d.send(gui::mouse::Event{gui::mouse::WheelScrolled{gui::mouse::Lines{1, 0}}});
         },
         {}},
        {"a free wheel line is a whole group",
         0,
         [](Driver& d) {
             d.move({50, 30});
             d.lines(-1);
         },
         {"Begin Rate", "Set Rate 0.480", "End Rate"}},
        {"a double click resets the rate even while synced",
         5,
         [](Driver& d) {
             d.click_at({50, 30});
             d.click_at({50, 30});
         },
         {"Begin Rate", "End Rate"}},
    };
    for (const Case& c : cases) {
        // A new view and log for each case keep one script's clicks and edits out of the next.
        Fixture f;
        f.sync.set_plain(c.division);
        f.rate.set_plain(c.division == 5 ? 0.5f : f.rate.value());
        Driver d(f.view, bounds);
        c.script(d);
        EXPECT_EQ(d.log(), c.edits) << c.name;
    }
}

// The mode of a drag is the one it began in, whatever the host does to the sync selector meanwhile.
TEST(LfoWaveView, ADragEndsInTheModeItBeganIn) {
    Fixture f;
    Driver d(f.view, bounds);
    d.press_at({100, 30});
    f.sync.set_plain(5);
    // 30 px left at 1 / 300 per pixel adds 0.1 to 0.5, although the selector now says synced.
    d.move({70, 30});
    d.release();
    EXPECT_EQ(d.take(), (Strings{"Begin Rate", "Set Rate 0.600", "End Rate"}));

    // The pause keeps the next press from pairing with the last one as a double click.
    d.wait(400);
    d.press_at({100, 30});
    f.sync.set_plain(0);
    // The press found division 5, so 24 px right gives 6 / 12 = 0.500, counted from there and not
    // from the 0 set meanwhile.
    d.move({124, 30});
    d.release();
    EXPECT_EQ(d.take(), (Strings{"Once Sync 0.500"}));
}

TEST(LfoWaveView, AnOpenDragIsAlwaysClosed) {
    Fixture f;
    Driver d(f.view, bounds);
    d.press_at({100, 30});
    d.wait(400);
    // This press comes without a release before it, and the drop below precedes the release. Every
    // Begin must still get its End, and the late release must not add another.
    d.press();
    d.drop();
    d.release();
    EXPECT_EQ(d.log(), (Strings{"Begin Rate", "End Rate", "Begin Rate", "End Rate"}));
}

TEST(LfoWaveView, WithoutARateItIsOnlyADisplay) {
    Fixture f;
    // The sync parameter is still set, so a missing rate alone is enough to turn off editing,
    // event capture and the cursor change.
    f.view.rate_param = nullptr;
    Driver d(f.view, bounds);
    drag(d, {100, 30}, 50, 2);
    d.lines(1);
    EXPECT_TRUE(d.log().empty());
    EXPECT_FALSE(d.flags.captured);
    d.move({100, 30});
    EXPECT_EQ(d.interaction(), gui::Interaction::None);
}

struct Plot {
    gui::DisplayList list;
    std::vector<float> ys() const {
        const auto* g = list.all<gui::GeometryCommand>().at(0);
        std::vector<float> out;
        // Stroke points are relative to the geometry's origin, so its y is added to get window
        // coordinates.
        for (const auto& s : std::get<gui::StrokeOp>(g->geometry.ops().at(0)).path.segments())
            out.push_back(s.point.y + g->origin.y);
        return out;
    }
    // Two quads are present even for a flat wave without any fill, so they are left out of the
    // count.
    size_t fills() const { return list.all<gui::QuadCommand>().size() - 2; }
};

Plot plot(const LfoWaveView& v) {
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    draw_lfo_wave(r, bounds, v);
    return {r.take()};
}

TEST(LfoWaveView, CyclesDepthAndHeldValues) {
    // The number of cycles grows with the rate but stays between 2 and 8.
    EXPECT_FLOAT_EQ(lfo_cycles_shown(0.05f), 2);
    EXPECT_FLOAT_EQ(lfo_cycles_shown(2), 4);
    EXPECT_FLOAT_EQ(lfo_cycles_shown(32), 8);
    EXPECT_FLOAT_EQ(lfo_cycles_shown(1000), 8);

    Fixture f;
    f.view.depth = 0;
    const Plot flat = plot(f.view);
    EXPECT_EQ(flat.fills(), 0u);
    for (float y : flat.ys())
        ASSERT_FLOAT_EQ(y, 32);

    f.view.depth = 3;
    f.view.shape = 4; // square: every point at full depth, 24 px from the centre line
    // A depth of 3 is drawn as full depth, so the square wave stays at y = 8 or 56 inside the 64
    // px view.
    for (float y : plot(f.view).ys())
        ASSERT_NEAR(std::fabs(y - 32), 24, 1e-4f);

    f.view.shape = 5;
    // Two separate draws must agree, or the held values would jump on each repaint.
    EXPECT_EQ(plot(f.view).ys(), plot(f.view).ys()) << "sample and hold repeats itself";

    f.view.shape = 0;
    f.view.rate = NAN;
    f.view.depth = NAN;
    for (float y : plot(f.view).ys())
        ASSERT_FLOAT_EQ(y, 32) << "unusable values draw a flat line";
}

TEST(LfoWaveView, BalancedOverRandomScriptsWhileTheHostFlipsSync) {
    Fixture f;
    auto sim = test::control_sim([&]() -> gui::Element<ParamEdit> {
        LfoWaveView v(gui::Length::fixed(216), gui::Length::fixed(64), palette::teal);
        v.rate_param = &f.rate;
        v.sync_param = &f.sync;
        return v;
    });
    test::RandomScript script;
    script.area = bounds;
    // Flipping between free and division 5 at random moments can catch a drag halfway, where a
    // group could be left open.
    script.extra = {[&] { f.sync.set_plain(f.sync.value() == 0 ? 5 : 0); }};
    script.run(*sim, 9);
    EXPECT_EQ(test::gesture_fault(sim->messages(), true), "");
    // Without a minimum, a script that never hit the control would pass with an empty log.
    EXPECT_GT(sim->messages().size(), 50u);
}

} // namespace
} // namespace velmik
