/*
 * Drives a slider with scripted mouse input and checks the edits it publishes, its cursor, its
 * quads and the balance of its gestures. A plain press jumps to the value under the cursor, while
 * shift makes the drag relative and ten times finer. The Driver applies published sets to the
 * parameter, so later steps of a script start from the value that earlier ones left. Logged values
 * are normalized.
 */
#include "platform/gui/testing/fake_text_engine.hpp"
#include "tests/velmik/widgets/control_harness.hpp"
#include "tests/velmik/widgets/test_params.hpp"
#include "velmik/src/widgets/param_slider.hpp"

#include <gtest/gtest.h>

namespace velmik {
namespace {

using test::Driver;
using test::Strings;

// A 112-px slider at x = 0: the track runs from 6 to 106 (100 px), centred 6 above the bottom.
struct Fixture {
    // Starts at 0.3 with a default of 0.25, so a reset can be told from an unchanged value.
    FloatParameter value = test::unit_param("Mix", 0.25f, 0.3f);
    FloatParameter stepped{"Steps", 0, test::FloatRange::linear(0, 10)};
    ParamSlider slider{value, palette::accent};
    Fixture() {
        stepped.with_step_size(1);
        slider.width = gui::Length::fixed(112);
    }
};

TEST(ParamSlider, ScriptsPublishTheirEdits) {
    struct Case {
        const char* name;
        void (*script)(Driver&);
        Strings edits;
        bool captured;
    };
    const Case cases[] = {
        {"a press in the middle jumps to 0.5",
         [](Driver& d) {
             // The track starts at 6, so x = 56 is (56 - 6) / 100 = 0.5.
             d.click_at({56, 6});
         },
         {"Begin Mix", "Set Mix 0.500", "End Mix"},
         true},
        {"presses left and right of the track clamp",
         [](Driver& d) {
             d.click_at({0, 6});
             // Long enough for the next press not to count as a double click, which would reset
             // the value.
             d.wait(400);
             d.press_at({111, 6});
             // 111 and 200 both lie past the track's end at 106, so the value stays 1 and this
             // move publishes no second Set.
             d.move({200, 6});
             d.release();
         },
         {"Begin Mix", "Set Mix 0.000", "End Mix", "Begin Mix", "Set Mix 1.000", "End Mix"},
         true},
        {"shift drags 50 px as 0.05 from the value, with no jump",
         [](Driver& d) {
             d.modifiers({.shift = true});
             d.press_at({90, 6});
             // 50 px at 0.001 each take 0.3 to 0.35; a jump to x = 90 would have given 0.84.
             d.move({140, 6});
             d.release();
         },
         {"Begin Mix", "Set Mix 0.350", "End Mix"},
         true},
        {"releasing shift keeps the value and moves 10 px as 0.1",
         [](Driver& d) {
             d.modifiers({.shift = true});
             d.press_at({20, 6});
             d.move({70, 6});
             d.modifiers({});
             // The drag stays relative after shift is released: 10 px at 0.01 take 0.35 to 0.45,
             // where a jump to x = 80 would give 0.74.
             d.move({80, 6});
             d.release();
         },
         {"Begin Mix", "Set Mix 0.350", "Set Mix 0.450", "End Mix"},
         true},
        {"control-click resets and opens no drag",
         [](Driver& d) {
             d.modifiers({.control = true});
             d.press_at({80, 6});
             d.move({20, 6});
         },
         {"Begin Mix", "Set Mix 0.250", "End Mix"},
         false},
        {"double click resets, the third press drags again",
         [](Driver& d) {
             d.click_at({56, 6});
             d.click_at({56, 6});
             // Does not count as another double click: it opens a gesture and jumps back to 0.5.
             d.press_at({56, 6});
         },
         {"Begin Mix", "Set Mix 0.500", "End Mix", "Begin Mix", "Set Mix 0.250", "End Mix",
          "Begin Mix", "Set Mix 0.500"},
         true},
        {"a press outside and a release with nothing open do nothing",
         [](Driver& d) {
             d.press_at({56, 40});
             d.release();
         },
         {},
         false},
    };
    for (const Case& c : cases) {
        Fixture f;
        Driver d(f.slider, {0, 0, 300, 100});
        c.script(d);
        EXPECT_EQ(d.log(), c.edits) << c.name;
        EXPECT_EQ(d.flags.captured, c.captured) << c.name;
    }
}

TEST(ParamSlider, PointsWhileOverOrDraggingAndNotWhenDisabled) {
    Fixture f;
    Driver d(f.slider, {0, 0, 300, 100});
    d.move({56, 6});
    EXPECT_EQ(d.interaction(), gui::Interaction::Pointer);
    EXPECT_TRUE(d.flags.redraw) << "hover changed";
    d.press();
    // Well off the slider, so the open drag alone keeps the pointer cursor and the release then
    // gives it up.
    d.move({200, 60});
    EXPECT_EQ(d.interaction(), gui::Interaction::Pointer) << "dragging";
    d.release();
    EXPECT_EQ(d.interaction(), gui::Interaction::None);
    d.move({56, 6});
    f.slider.disabled = true;
    EXPECT_EQ(d.interaction(), gui::Interaction::None);
}

TEST(ParamSlider, AStepDragSetsOnlyOnAnotherStep) {
    Fixture f;
    ParamSlider slider(f.stepped, palette::accent);
    slider.width = gui::Length::fixed(112);
    Driver d(slider, {0, 0, 300, 100});
    // x = 6 is 0, already the value, so the press publishes Begin alone. x = 9 is 0.3 of a step
    // and rounds to 0; x = 12 is 0.6 and rounds to 1, logged as 0.1.
    d.press_at({6, 6});
    d.move({9, 6});
    d.move({12, 6});
    d.release();
    EXPECT_EQ(d.log(), (Strings{"Begin Steps", "Set Steps 0.100", "End Steps"}));
}

TEST(ParamSlider, AnOpenDragIsAlwaysClosed) {
    const std::pair<const char*, void (*)(Driver&, ParamSlider&)> endings[] = {
        {"disabled",
         [](Driver& d, ParamSlider& s) {
             // The drag is closed by the next event after disabling, so a move has to follow.
             s.disabled = true, d.move({70, 6});
         }},
        {"dropped", [](Driver& d, ParamSlider&) { d.drop(); }},
        {"a second press",
         [](Driver& d, ParamSlider&) {
             d.wait(400);
             d.press();
         }},
    };
    for (const auto& [name, end] : endings) {
        Fixture f;
        Driver d(f.slider, {0, 0, 300, 100});
        d.press_at({56, 6});
        d.take();
        end(d, f.slider);
        const Strings tail = d.take();
        ASSERT_FALSE(tail.empty()) << name;
        EXPECT_EQ(tail.front(), "End Mix") << name;
        d.release();
        d.drop();
        // A second press opens a new drag, which the release closes; the other endings leave
        // nothing open. The name becomes a string so that text is compared, not pointers.
        EXPECT_EQ(d.take(), std::string(name) == "a second press" ? Strings{"End Mix"} : Strings{})
            << name;
    }
}

TEST(ParamSlider, DrawsTrackFillAndThumbAtTheValue) {
    Fixture f;
    f.slider.bipolar = true;
    f.value.set_plain(0.25f);
    Driver d(f.slider, {0, 0, 300, 100});
    EXPECT_EQ(d.bounds(), (gui::Rect{0, 0, 112, 12})) << "no label: 12 high";
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    f.slider.draw(d.tree(), r, {}, d.layout(), d.cursor, {0, 0, 300, 100});
    const auto quads = r.list().all<gui::QuadCommand>();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_TRUE(r.list().all<gui::TextCommand>().empty());
    // Value 0.25 sits at x = 6 + 25 = 31. Track and fill reach 2 px past their ends: 4 to 108 for
    // the track, and 29 to 58 for the fill between 31 and the centre, 56. The 12 px thumb starts
    // at 31 - 6 = 25.
    EXPECT_EQ(quads[0]->quad.bounds, (gui::Rect{4, 4, 104, 4}));
    EXPECT_EQ(quads[1]->quad.bounds, (gui::Rect{29, 4, 29, 4})) << "from the centre leftwards";
    EXPECT_EQ(quads[2]->quad.bounds, (gui::Rect{25, 0, 12, 12}));
}

TEST(ParamSlider, BalancedOverRandomScripts) {
    Fixture f;
    bool shown = true, disabled = false;
    auto sim = test::control_sim([&]() -> gui::Element<ParamEdit> {
        if (!shown)
            return gui::Element<ParamEdit>();
        ParamSlider s(f.value, palette::accent);
        s.width = gui::Length::fixed(112);
        s.label = "Mix";
        s.disabled = disabled;
        return s;
    });
    test::RandomScript script;
    script.area = {0, 0, 112, 31};
    // Lets the random script remove or disable the slider, even with a drag open; the builder
    // reads both flags when it makes the next element.
    script.extra = {[&] { shown = !shown; }, [&] { disabled = !disabled; }};
    script.run(*sim, 11);
    EXPECT_EQ(test::gesture_fault(sim->messages(), true), "");
    EXPECT_GT(sim->messages().size(), 50u);
}

} // namespace
} // namespace velmik
