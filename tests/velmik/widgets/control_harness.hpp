/*
 * Logs the edits a control emits, applies their values to the parameters and checks that gestures
 * balance. A test works at one of two levels: control_sim runs a whole view inside a simulator,
 * while Driver feeds events straight to one widget with a cursor and clock the test sets by hand.
 * Both hand value edits to perform, so the next event meets the changed parameter. RandomScript
 * drives a simulator and closes it, after which gesture_fault walks the recorded messages;
 * describe turns the same edits into the strings that exact comparisons use.
 */
#pragma once

#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Single-control scripts: a simulator over one control at the window's origin, whose update
// performs every edit on the parameters, as the editor would.
namespace velmik::test {

namespace gui = platform::gui;
using Sim = gui::testing::Simulator<ParamEdit>;
using Strings = std::vector<std::string>;

// "Begin Name", "Set Name 0.500", "End Name", "Once Name 0.250".
inline std::string describe(const ParamEdit& e) {
    // Indexed by the enum's integer value, so the order here must follow the order of
    // ParamEditStep's enumerators.
    static const char* steps[] = {"Begin", "Set", "End", "Once"};
    std::string out = std::string(steps[static_cast<int>(e.step)]) + " " + e.param.base().name();
    // Begin and End are logged by name alone, so an expected log never depends on a value they
    // might hold.
    if (e.step == ParamEditStep::Set || e.step == ParamEditStep::SetOnce) {
        char value[32];
        // Three decimals hide float noise: a drag that lands on 0.70000005 still logs as 0.700.
        std::snprintf(value, sizeof value, " %.3f", e.value);
        out += value;
    }
    return out;
}

inline Strings describe(const std::vector<ParamEdit>& edits) {
    Strings out;
    for (const ParamEdit& e : edits)
        out.push_back(describe(e));
    return out;
}

// Begin and End change nothing in the parameter; the two steps that carry a value write it in
// normalized form.
inline void perform(const ParamEdit& e) {
    if (e.step == ParamEditStep::Set || e.step == ParamEditStep::SetOnce)
        e.param.set_normalized(e.value);
}

// The view function moves into the simulator's closure and runs again on a rebuild, so whatever it
// captures by reference must outlive the returned simulator.
inline std::unique_ptr<Sim> control_sim(std::function<gui::Element<ParamEdit>()> view,
                                        gui::Size window = {300, 200}) {
    return std::make_unique<Sim>(
        [view = std::move(view)] { return gui::Column<ParamEdit>().push(view()); }, perform, window,
        1.0f, std::make_unique<gui::testing::FakeTextEngine>());
}

// Every Begin has its End and nothing opens twice, Sets fall inside a gesture of their parameter,
// and every value is finite and in 0..1. Reports the first fault; "" when the log is sound.
inline std::string gesture_fault(const std::vector<ParamEdit>& edits, bool closed) {
    // Counts open gestures by the parameter's address rather than its name, so two parameters with
    // equal names stay apart. A key seen for the first time starts at 0.
    std::map<const void*, int> open;
    for (size_t i = 0; i < edits.size(); ++i) {
        const ParamEdit& e = edits[i];
        const void* key = &e.param.base();
        const std::string where = " at " + std::to_string(i) + ": " + describe(e);
        switch (e.step) {
        case ParamEditStep::Begin:
            // The count is tested before the increment takes effect: a first Begin sees 0 and
            // leaves 1, a second sees 1 and is reported.
            if (open[key]++ != 0)
                return "second Begin" + where;
            break;
        case ParamEditStep::End:
            // The mirror of Begin: the count must be 1 before the decrement, so an End with
            // nothing open sees 0 and is reported.
            if (open[key]-- != 1)
                return "End without Begin" + where;
            break;
        case ParamEditStep::Set:
            if (open[key] != 1)
                return "Set outside a gesture" + where;
            // Set shares the range check below. SetOnce enters there directly, because it needs no
            // open gesture.
            [[fallthrough]];
        case ParamEditStep::SetOnce:
            // Written as a negated range test so that NaN, which fails both comparisons, is
            // reported too.
            if (!(e.value >= 0 && e.value <= 1))
                return "value outside 0..1" + where;
            break;
        }
    }
    // Pass false for a log cut off in mid-gesture; a Begin still waiting for its End is then
    // accepted.
    if (closed)
        for (const auto& [key, count] : open)
            if (count != 0)
                return "a gesture left open after close";
    return "";
}

// Drives one widget record directly, so each event's captured and redraw flags can be read; the
// widget's fields may change between events as a rebuilt view would change them.
class Driver {
public:
    // Lays the widget out once, in at most the size of the bounds, and keeps that node. Later
    // changes to the widget's fields reach update and drawing but not the layout. The widget is
    // held by reference and must outlive the driver.
    Driver(gui::Widget<ParamEdit>& widget, gui::Rect bounds)
        : widget_(widget), tree_(gui::Tree::fresh(widget)),
          node_(widget.layout(tree_, text_, gui::Limits({0, 0}, bounds.size()))), origin_{
                                                                                      bounds.x,
                                                                                      bounds.y} {}

    void send(const gui::Event& e) {
        // Cleared first, so after the call the flags describe this one event.
        flags = {};
        const size_t before = edits.size();
        auto shell = gui::Shell<ParamEdit>::recording(edits, flags, clock);
        widget_.update(tree_, e, layout(), cursor, shell, {0, 0, 2000, 2000});
        // Performs just the edits this event added, and does so after update has returned: during
        // the event the widget still reads the old parameter values.
        for (size_t i = before; i < edits.size(); ++i)
            perform(edits[i]);
    }
    void move(gui::Point p) {
        // The cursor moves before the event goes out, so the widget finds both at the same point.
        cursor = gui::Cursor::available(p);
        send(gui::mouse::Event{gui::mouse::CursorMoved{p}});
    }
    // Presses at the current cursor without moving it. A test can assign cursor directly to press
    // somewhere else with no move event in between.
    void press(gui::mouse::Button b = gui::mouse::Button::Left) {
        send(gui::mouse::Event{gui::mouse::ButtonPressed{b}});
    }
    void release(gui::mouse::Button b = gui::mouse::Button::Left) {
        send(gui::mouse::Event{gui::mouse::ButtonReleased{b}});
    }
    void press_at(gui::Point p) {
        move(p);
        press();
    }
    void click_at(gui::Point p) {
        press_at(p);
        release();
    }
    void lines(float y) {
        send(gui::mouse::Event{gui::mouse::WheelScrolled{gui::mouse::Lines{0, y}}});
    }
    void pixels(float y) {
        send(gui::mouse::Event{gui::mouse::WheelScrolled{gui::mouse::Pixels{0, y}}});
    }
    void modifiers(gui::keyboard::Modifiers m) {
        send(gui::keyboard::Event{gui::keyboard::ModifiersChanged{m}});
    }
    // Sends the event alone; cursor keeps its last position.
    void leave() { send(gui::mouse::Event{gui::mouse::CursorLeft{}}); }
    // Tells the widget it is being removed. What it emits is logged but not performed on the
    // parameters.
    void drop() {
        flags = {};
        auto shell = gui::Shell<ParamEdit>::recording(edits, flags, clock);
        widget_.dropped(tree_, shell);
    }
    // Moves the fake clock without sending an event. Tests use it to keep two presses from
    // counting as a double click.
    void wait(int ms) { clock.advance(std::chrono::milliseconds(ms)); }
    gui::Interaction interaction() const {
        return widget_.mouse_interaction(tree_, layout(), cursor, {0, 0, 2000, 2000});
    }
    // Built from the stored node and origin on each call, so the layout stays the same between
    // events.
    gui::Layout layout() const { return gui::Layout(node_, origin_); }
    gui::Rect bounds() const { return layout().bounds(); }
    gui::Tree& tree() { return tree_; }
    Strings log() const { return describe(edits); }
    // The log since the last take.
    Strings take() {
        Strings out = describe(edits);
        edits.clear();
        return out;
    }

    gui::FakeClock clock;
    gui::Cursor cursor = gui::Cursor::unavailable();
    gui::ShellFlags flags;
    std::vector<ParamEdit> edits;

private:
    // Order matters from here: members are initialized as declared, and the node's initializer
    // uses both the text engine and the tree.
    gui::testing::FakeTextEngine text_;
    gui::Widget<ParamEdit>& widget_;
    gui::Tree tree_;
    gui::Node node_;
    gui::Vector origin_;
};

// A seeded stream of presses, moves, releases, wheel turns, modifiers, leaves, clock steps and
// `extra` actions (drops, disabling) over an area around the control.
struct RandomScript {
    gui::Rect area;
    int events = 3000;
    std::vector<std::function<void()>> extra; // each followed by a rebuild of the view
    gui::Size window{300, 200};
    std::function<std::vector<gui::Point>()> hot; // handles: half the moves land near one

    void run(Sim& sim, uint32_t seed) const {
        // The seed fixes the whole sequence for a given standard library, so a failing run can be
        // repeated.
        std::mt19937 rng(seed);
        // The 20 px margin lets some moves and touches land outside the control.
        std::uniform_real_distribution<float> x(area.x - 20, area.right() + 20);
        std::uniform_real_distribution<float> y(area.y - 20, area.bottom() + 20);
        std::uniform_int_distribution<int> pick(0, 99);
        for (int i = 0; i < events; ++i) {
            // One draw from 0..99 picks the action and, through remainders, its details: below 40
            // moves, 40..51 presses, 52..61 releases, and so on to 97..99 for the extras. Presses
            // and releases are not paired, so doubled presses and stray releases occur.
            const int k = pick(rng);
            if (k < 40 && hot && k % 2 == 0) {
                const auto points = hot();
                std::uniform_real_distribution<float> near(-8, 8);
                // The list must not be empty, since its size is the divisor. With three points, k
                // = 0, 2, 4 picks points 0, 2, 1.
                const gui::Point p = points[static_cast<size_t>(k) % points.size()];
                sim.move_to({p.x + near(rng), p.y + near(rng)});
            } else if (k < 40)
                sim.move_to({x(rng), y(rng)});
            else if (k < 52)
                sim.press(k % 4 == 0 ? gui::mouse::Button::Right : gui::mouse::Button::Left);
            else if (k < 62)
                sim.release(k % 5 == 0 ? gui::mouse::Button::Right : gui::mouse::Button::Left);
            else if (k < 68)
                sim.scroll(gui::mouse::Lines{0, static_cast<float>(k % 3) - 1});
            else if (k < 72)
                sim.scroll(gui::mouse::Pixels{0, static_cast<float>(k % 7) - 3});
            else if (k < 80)
                sim.modifiers({k % 2 == 0, k % 3 == 0, false, false});
            else if (k < 83)
                sim.leave(k % 2 == 0);
            else if (k < 88)
                sim.finger(gui::touch::FingerPressed{1, {x(rng), y(rng)}});
            else if (k < 91)
                sim.finger(gui::touch::FingerMoved{1, {x(rng), y(rng)}});
            else if (k < 93)
                sim.finger(gui::touch::FingerLifted{1, {x(rng), y(rng)}});
            else if (k < 97 || extra.empty())
                sim.advance(std::chrono::milliseconds(k % 2 == 0 ? 120 : 400));
            else {
                // Here k is 97..99, so up to three extras can take turns. The resize to the same
                // window is what makes the view rebuild with the changed state.
                extra[static_cast<size_t>(k) % extra.size()]();
                sim.resize(window);
            }
        }
        // Closing gives a control still in a drag the chance to end it, so callers can check the
        // log as closed.
        sim.close();
    }
};

} // namespace velmik::test
