/*
 * Feeds scripted mouse, wheel, modifier and touch input to a knob and checks the edits it
 * publishes, along with its capture, redraw and cursor requests. A Driver delivers the events,
 * applies published sets to the parameters and logs the edits as text, with values normalized to
 * 0..1. The knobs point into a Params object, which therefore has to outlive them. Later tests
 * disable, remove or interrupt a knob in mid-gesture and check that the open gesture still gets
 * its End.
 */
#include "tests/velmik/widgets/control_harness.hpp"
#include "tests/velmik/widgets/test_params.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

#include <gtest/gtest.h>

namespace velmik {
namespace {

using gui::Interaction;
using test::Driver;
using test::Strings;

constexpr gui::Point centre{28, 22}; // a 44-px labelled knob at the origin: 56 x 77
constexpr gui::Point on_ring{28, 6}; // radius 16 = 44/2 - 6

// The value starts at 0 with a default of 0.25, so a reset shows up as Set 0.250. Amount runs from
// -1 to 1 and starts at 0, which the log shows as 0.5.
struct Params {
    FloatParameter value = test::unit_param("Value", 0.25f, 0);
    FloatParameter stepped{"Stepped", 0, test::FloatRange::linear(0, 10)};
    IntParameter bend{"Bend", 2, test::IntRange::linear(0, 24)};
    ChoiceParameter division = test::sync_division_param();
    FloatParameter amount{"Amount", 0, test::FloatRange::linear(-1, 1)};
    FloatParameter target = test::unit_param("Target", 0, 0);
    Params() { stepped.with_step_size(1); }
};

Knob ringed(Params& p) {
    Knob k(p.value, "Cut", 44);
    k.ring_colours = std::vector<gui::Color>{{1, 0, 0, 1}};
    k.ring_amount = &p.amount;
    return k;
}

// With a source armed, a mouse press on the disc no longer drags the value: the movement decides
// between the click edits and the drag edits followed by an amount gesture.
Knob armed(Params& p) {
    Knob k = ringed(p);
    k.armed_drag_edits = std::vector<KnobEdit>{{p.target, 0.75f}};
    k.armed_click_edits = std::vector<KnobEdit>{{p.target, 0.25f}};
    k.armed_amount = &p.amount;
    return k;
}

// A negative dy moves up and raises the value, 300 px for the full range. The way is split into
// equal moves, so -300 in 3 steps gives 0.333, 0.667 and 1.
void drag_by(Driver& d, gui::Point from, float dy, int steps = 3) {
    d.press_at(from);
    for (int i = 1; i <= steps; ++i)
        d.move({from.x, from.y + dy * static_cast<float>(i) / static_cast<float>(steps)});
    d.release();
}

struct Case {
    const char* name;
    Knob (*make)(Params&);
    void (*script)(Driver&);
    Strings edits;
    bool captured; // by the last event
    Interaction cursor;
};

const Case cases[] = {
    {"a press and release without movement",
     [](Params& p) { return Knob(p.value, "Cut", 44); },
     [](Driver& d) { d.click_at(centre); },
     {"Begin Value", "End Value"},
     true,
     Interaction::Pointer},
    {"300 px up reaches 1",
     [](Params& p) { return Knob(p.value, "Cut", 44); },
     [](Driver& d) { drag_by(d, centre, -300); },
     {"Begin Value", "Set Value 0.333", "Set Value 0.667", "Set Value 1.000", "End Value"},
     true,
     Interaction::None},
    {"shift makes 300 px move 0.2",
     [](Params& p) { return Knob(p.value, "Cut", 44); },
     [](Driver& d) {
         // Shift slows the drag to a fifth: 300 / 300 * 0.2 = 0.2.
         d.modifiers({.shift = true});
         drag_by(d, centre, -300, 1);
     },
     {"Begin Value", "Set Value 0.200", "End Value"},
     true,
     Interaction::None},
    {"beyond the end, moving back changes at once",
     [](Params& p) { return Knob(p.value, "Cut", 44); },
     [](Driver& d) {
         d.press_at(centre);
         // 422 px up stops at 1 and the excess is dropped, so 30 px back down gives 1 - 30/300 =
         // 0.9 at once.
         d.move({28, -400});
         d.move({28, -370});
         d.release();
     },
     {"Begin Value", "Set Value 1.000", "Set Value 0.900", "End Value"},
     true,
     Interaction::None},
    {"a stepped value sets only on the next step",
     [](Params& p) { return Knob(p.stepped, std::nullopt, 44); },
     [](Driver& d) {
         d.press_at({22, 22});
         // 12 px is 0.04, or 0.4 on the 0..10 scale, which rounds to the current 0 and publishes
         // nothing. The next move makes it 30 px in all, 0.1, which is step 1.
         d.move({22, 10});
         d.move({22, -8});
         d.release();
     },
     {"Begin Stepped", "Set Stepped 0.100", "End Stepped"},
     true,
     Interaction::None},
    {"double click resets, the third press drags",
     [](Params& p) { return Knob(p.value, "Cut", 44); },
     [](Driver& d) {
         d.click_at(centre);
         d.wait(100);
         d.click_at(centre);
         d.wait(100);
         d.press_at(centre);
     },
     {"Begin Value", "End Value", "Begin Value", "Set Value 0.250", "End Value", "Begin Value"},
     true,
     Interaction::Pointer},
    {"control-press resets and starts no drag",
     [](Params& p) { return Knob(p.value, "Cut", 44); },
     [](Driver& d) {
         d.modifiers({.control = true});
         d.press_at(centre);
         // The reset was a complete gesture, so this move and the release find nothing open and
         // the release is not captured.
         d.move({28, 0});
         d.release();
     },
     {"Begin Value", "Set Value 0.250", "End Value"},
     false,
     Interaction::Pointer},
    {"a line of wheel on a float moves 0.02, shift 0.004",
     [](Params& p) { return Knob(p.value, "Cut", 44); },
     [](Driver& d) {
         d.move(centre);
         d.lines(1);
         d.modifiers({.shift = true});
         // Starts from the 0.02 that the first line set: 0.02 + 0.02 / 5 = 0.024.
         d.lines(1);
     },
     {"Begin Value", "Set Value 0.020", "End Value", "Begin Value", "Set Value 0.024", "End Value"},
     true,
     Interaction::Pointer},
    {"a line on the division knob is one option",
     [](Params& p) { return Knob(p.division, std::nullopt, 44); },
     [](Driver& d) {
         d.move({22, 22});
         // Each line is a gesture of its own and moves a twelfth of the range: 0.083, then 0.167.
         d.lines(1);
         d.lines(1);
     },
     {"Begin Sync", "Set Sync 0.083", "End Sync", "Begin Sync", "Set Sync 0.167", "End Sync"},
     true,
     Interaction::Pointer},
    {"a line on the bend knob is one semitone",
     [](Params& p) { return Knob(p.bend, std::nullopt, 44); },
     [](Driver& d) {
         d.move({22, 22});
         // Bend starts at 2, so one line down gives 1, and 1/24 = 0.042.
         d.lines(-1);
     },
     {"Begin Bend", "Set Bend 0.042", "End Bend"},
     true,
     Interaction::Pointer},
    {"small pixel scrolls on a stepped value add up to one step",
     [](Params& p) { return Knob(p.stepped, std::nullopt, 44); },
     [](Driver& d) {
         d.move({22, 22});
         // A single 3 px scroll is too small for a step, so the remainder has to be carried over;
         // the 18 px together give one step, not two.
         for (int i = 0; i < 6; ++i)
             d.pixels(3);
     },
     {"Begin Stepped", "Set Stepped 0.100", "End Stepped"},
     true,
     Interaction::Pointer},
    {"no wheel during a value drag",
     [](Params& p) { return Knob(p.value, "Cut", 44); },
     [](Driver& d) {
         d.press_at(centre);
         // The wheel is left uncaptured while a drag is open, so no second gesture starts inside
         // the first.
         d.lines(1);
     },
     {"Begin Value"},
     false,
     Interaction::Pointer},
    {"1 px outside the ring drags the amount",
     ringed,
     [](Driver& d) {
         // Radius 17 against the ring's 16. 30 px up adds 0.1 to the normalized 0.5 of amount 0.
         drag_by(d, {28, 5}, -30, 1);
     },
     {"Begin Amount", "Set Amount 0.600", "End Amount"},
     true,
     Interaction::None},
    {"1 px inside the ring drags the amount",
     ringed,
     [](Driver& d) {
         drag_by(d, {28, 7}, -30, 1);
     },
     {"Begin Amount", "Set Amount 0.600", "End Amount"},
     true,
     Interaction::None},
    {"2 px from the ring drags the value",
     ringed,
     [](Driver& d) {
         drag_by(d, {28, 8}, -30, 1);
     },
     {"Begin Value", "Set Value 0.100", "End Value"},
     true,
     Interaction::None},
    {"hovering the ring asks for the vertical cursor",
     ringed,
     [](Driver& d) { d.move(on_ring); },
     {},
     false,
     Interaction::ResizeVertical},
    {"armed: 2 px of movement is a click",
     armed,
     [](Driver& d) {
         d.press_at(centre);
         // The click edits have to wait for the release, since until then the press could still
         // become a drag.
         d.move({29, 23});
         d.release();
     },
     {"Once Target 0.250"},
     true,
     Interaction::ResizeVertical},
    {"armed: 4 px of movement is a drag from amount 0",
     armed,
     [](Driver& d) {
         d.press_at(centre);
         // The drag edits come first, then the gesture opens and sets amount 0, logged as 0.5. The
         // movement that made it a drag does not count towards the amount, or 2 px down would have
         // given 0.493.
         d.move({30, 24});
     },
     {"Once Target 0.750", "Begin Amount", "Set Amount 0.500"},
     true,
     Interaction::ResizeVertical},
};

TEST(KnobGestures, ScriptsPublishTheirEditsCaptureAndPickTheCursor) {
    for (const Case& c : cases) {
        Params p;
        Knob knob = c.make(p);
        Driver d(knob, {0, 0, 300, 300});
        c.script(d);
        EXPECT_EQ(d.log(), c.edits) << c.name;
        EXPECT_EQ(d.flags.captured, c.captured) << c.name;
        EXPECT_EQ(d.interaction(), c.cursor) << c.name;
    }
}

TEST(KnobGestures, RedrawsFollowHoverAndGesturesNotPlainPresses) {
    Params p;
    Knob knob = ringed(p);
    Driver d(knob, {0, 0, 300, 300});
    // The steps run on one driver and build on each other, so their order matters: the release
    // redraws because the press before it opened a drag.
    const std::pair<void (*)(Driver&), bool> steps[] = {
        {[](Driver& d) { d.move(centre); }, true}, // enters
        {[](Driver& d) {
             d.move({29, 22});
         },
         false},                                    // still over
        {[](Driver& d) { d.press(); }, false},      // a value press only captures
        {[](Driver& d) { d.release(); }, true},     // the drag ends
        {[](Driver& d) { d.move(on_ring); }, true}, // onto the ring
        {[](Driver& d) { d.press(); }, true},       // a ring drag opens
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].first(d);
        EXPECT_EQ(d.flags.redraw, steps[i].second) << "step " << i;
    }
}

TEST(KnobGestures, DisablingMidDragEndsOnceAndIgnoresTheRest) {
    Params p;
    Knob knob(p.value, "Cut", 44);
    Driver d(knob, {0, 0, 300, 300});
    d.press_at(centre);
    d.move({28, 12});
    // The next move notices the change and ends the gesture; the later move and the release add
    // nothing. The 0.033 before it is 10 px / 300.
    knob.disabled = true;
    d.move({28, 0});
    d.move({28, -20});
    d.release();
    EXPECT_EQ(d.log(), (Strings{"Begin Value", "Set Value 0.033", "End Value"}));
    EXPECT_FALSE(d.flags.captured);
    EXPECT_EQ(d.interaction(), Interaction::None);
}

TEST(KnobGestures, TouchNeverDragsTheRingOrArmsASource) {
    Params p;
    Knob knob = armed(p);
    Driver d(knob, {0, 0, 300, 300});
    d.cursor = gui::Cursor::available(on_ring);
    // The finger lands on the ring of an armed knob and still drags the value: from 6 to -24 is 30
    // px, so 0.1.
    d.send(gui::touch::Event{gui::touch::FingerPressed{1, on_ring}});
    d.cursor = gui::Cursor::available({28, -24});
    d.send(gui::touch::Event{gui::touch::FingerMoved{1, {28, -24}}});
    d.send(gui::touch::Event{gui::touch::FingerLifted{1, {28, -24}}});
    EXPECT_EQ(d.log(), (Strings{"Begin Value", "Set Value 0.100", "End Value"}));
}

// Whatever closes the knob's world while a gesture is open, the gesture ends exactly once.
TEST(KnobGestures, AnOpenGestureIsAlwaysClosed) {
    struct Ending {
        const char* name;
        void (*end)(Driver&);
        Strings tail;
    };
    const Ending endings[] = {
        {"a second press", [](Driver& d) { d.press(); }, {"End Amount", "Begin Amount"}},
        {"a drop", [](Driver& d) { d.drop(); }, {"End Amount"}},
        {"a window leave", [](Driver& d) { d.leave(); }, {"End Amount"}},
    };
    for (const Ending& e : endings) {
        Params p;
        Knob knob = ringed(p);
        Driver d(knob, {0, 0, 300, 300});
        d.press_at(on_ring);
        // Empties the log, so that the tail holds just what the ending publishes.
        d.take();
        e.end(d);
        EXPECT_EQ(d.take(), e.tail) << e.name;
        d.release();
        d.drop();
        const Strings after = d.take();
        // Two entries in the tail mean that the ending opened a new gesture, which the release has
        // to close and the drop must not close again.
        EXPECT_EQ(after, e.tail.size() == 2 ? Strings{"End Amount"} : Strings{}) << e.name;
    }
}

TEST(KnobGestures, BalancedOverRandomScripts) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        Params p;
        bool shown = true, disabled = false, armed_mode = seed % 2 == 0;
        // Builds a new knob from the current flags, or an empty element, so the random script can
        // remove or disable it while a gesture is open.
        auto sim = test::control_sim([&]() -> gui::Element<ParamEdit> {
            if (!shown)
                return gui::Element<ParamEdit>();
            Knob k = armed_mode ? armed(p) : ringed(p);
            k.disabled = disabled;
            return k;
        });
        test::RandomScript script;
        script.area = {0, 0, 56, 77};
        script.extra = {[&] { shown = !shown; }, [&] { disabled = !disabled; }};
        script.run(*sim, seed);
        EXPECT_EQ(test::gesture_fault(sim->messages(), true), "") << "seed " << seed;
        // Keeps the balance check from passing on a script that hardly touched the knob.
        EXPECT_GT(sim->messages().size(), 50u);
    }
}

} // namespace
} // namespace velmik
