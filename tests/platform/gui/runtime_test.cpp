/*
 * Drives whole programs through a simulator with a fake text engine and compares the messages,
 * drawn text and frame results with what the runtime promises. An event reaches the widgets and
 * then the listeners; what they publish goes to update, and a new view is built from the changed
 * state. Small probe widgets make otherwise hidden steps visible, such as focus, dropped state,
 * hover and redraw requests. Time moves only when a test advances it, so timed behaviour is
 * checked to the millisecond. The order of calls within a test matters, because each one starts
 * from the state the last one left.
 */
#include "platform/gui/core/report.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "tests/platform/gui/tally.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::gui {
namespace {

using test::Tally;
using Strings = std::vector<std::string>;
using Sim = testing::Simulator<std::string>;

// Holds the keyboard focus when asked; draws "name:focused" or "name:idle".
class FocusProbe final : public Widget<std::string> {
public:
    // Lives in the widget tree and not in the widget, because view builds new widgets at each pass
    // and focus has to outlast them.
    struct State final : Focusable {
        bool focused = false;
        bool is_focused() const override { return focused; }
        void focus() override { focused = true; }
        void unfocus() override { focused = false; }
    };
    explicit FocusProbe(std::string id) : id_(std::move(id)) {}
    Axes<Length> size() const override { return {Length::fixed(10), Length::fixed(10)}; }
    Node layout(Tree&, const TextEngine&, const Limits& l) override {
        return Node::leaf(l.resolve(Length::fixed(10), Length::fixed(10), {}));
    }
    void draw(const Tree& t, Renderer& r, const Style& s, Layout l, Cursor,
              const Rect& vp) const override {
        // The label is how a test observes focus: it searches the drawn text for a string such as
        // "b:focused".
        const std::string label = id_.name + (t.get<State>().focused ? ":focused" : ":idle");
        r.fill_text({label, l.bounds().size(), 10, 1.3f, {}, Align::Start, Align::Start},
                    l.bounds().position(), s.text_color, vp);
    }
    Tag tag() const override { return Tag::of<State>(); }
    std::any state() const override { return State{}; }
    // Hands over the state together with the id, so that a focus operation aimed at "b" can tell
    // this probe from the one named "a".
    void operate(Tree& t, Layout, Operation& op) override { op.focusable(t.get<State>(), &id_); }

private:
    WidgetId id_;
};

struct AppState {
    bool armed = true;      // the tally exists only while armed
    bool listening = false; // the key listener exists only while listening
    bool frames = false;
    uint64_t revision = 0;
    Strings seen; // what the listener reported, with status
    // Counts calls of view, which lets a test tell a rebuild from an event that caused none.
    int views = 0;
};

// "a pressed" disarms: the next press must already meet the view without the tally.
class App final : public Program<AppState, std::string> {
public:
    // Only "focus b" and "later" return a task with work in it. Messages with no branch here, such
    // as "tick", change nothing but still show up in the simulator's message log.
    Task<std::string> update(AppState& s, std::string m) override {
        if (m == "a pressed")
            s.armed = false;
        if (m == "listen")
            s.listening = true;
        if (m == "Escape")
            s.listening = false;
        if (m == "frames")
            s.frames = true;
        if (m == "focus b")
            return Task<std::string>::focus(WidgetId("b"));
        if (m == "later")
            return Task<std::string>::done("done");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (m.rfind("status", 0) == 0)
            s.seen.push_back(m);
        return Task<std::string>::none();
    }
    Element<std::string> view(const AppState& s) const override {
        // view receives the state as const, so the counter needs the cast. This is valid because
        // the AppState behind the reference is not itself a const object.
        ++const_cast<AppState&>(s).views;
        Row<std::string> row;
        // The optional tally comes first, so removing it shifts the position of each child after
        // it. The rebuild test depends on that.
        if (s.armed)
            row.push(Tally<std::string>("a", test::same));
        row.push(Tally<std::string>("b", test::same)).push(FocusProbe("a")).push(FocusProbe("b"));
        return row;
    }
    // Asked again as the state changes, so a listener starts or stops simply by being in or out of
    // this list.
    Subscription<std::string> subscription(const AppState& s) const override {
        std::vector<Subscription<std::string>> parts;
        parts.push_back(Subscription<std::string>::listen(
            [](const Event& e, Status st) -> std::optional<std::string> {
                // Releases and other events return nothing, so a click gives one status message,
                // not two.
                if (!event_as<mouse::ButtonPressed>(e))
                    return std::nullopt;
                return std::string(st == Status::Captured ? "status captured" : "status ignored");
            }));
        // typed text arrives as a message: the tests' way to send one
        parts.push_back(Subscription<std::string>::listen(
            [](const Event& e, Status) -> std::optional<std::string> {
                const auto* k = event_as<keyboard::KeyPressed>(e);
                // Keys without text, such as a plain Escape, send no message through this
                // listener.
                if (k && !k->text.empty())
                    return k->text;
                return std::nullopt;
            }));
        if (s.listening)
            parts.push_back(Subscription<std::string>::listen(
                [](const Event& e, Status) -> std::optional<std::string> {
                    const auto* k = event_as<keyboard::KeyPressed>(e);
                    if (k && keyboard::is_named(k->key, keyboard::Named::Escape))
                        return std::string("Escape");
                    return std::nullopt;
                }));
        if (s.frames)
            parts.push_back(
                Subscription<std::string>::frames([](Instant) { return std::string("tick"); }));
        parts.push_back(Subscription<std::string>::resizes(
            [](Size l, float) { return "resized " + std::to_string(static_cast<int>(l.width)); }));
        return Subscription<std::string>::batch(std::move(parts));
    }
    WindowWish window(const AppState&) const override { return {{200, 100}, 1, false}; }
    uint64_t external_revision(const AppState& s) const override { return s.revision; }
    bool needs_frames(const AppState&) const override { return false; }
};

// The simulator is made from app and state, so it is declared after them and destroyed before
// them.
struct RuntimeTest : ::testing::Test {
    AppState state;
    App app;
    std::unique_ptr<Sim> sim = Sim::of(app, state, std::make_unique<testing::FakeTextEngine>());
    // Presses a key with no identity whose text is the message. The text listener in App returns
    // it, and it travels to update like any other message.
    void send(std::string m) { sim->key(keyboard::Physical::Unidentified, {}, std::move(m)); }
    bool drawn(std::string_view text) { return sim->find(text).has_value(); }
};

TEST_F(RuntimeTest, RebuildsAfterEveryEventThatPublished) {
    // The press disarms the app, and the rebuild finds b's tally in first place, where it takes
    // over a's state. That is why "b dropped" appears in the log and "a dropped" does not.
    sim->click({5, 5}); // a pressed: disarmed at once
    sim->click({5, 5}); // b has moved to x = 0 and takes this press
    // Positional matching: b's old place now holds another widget type, so its state goes.
    EXPECT_EQ(sim->messages(), (Strings{"a pressed", "status captured", "b dropped", "b pressed",
                                        "status captured"}));

    const int views = state.views;
    sim->move_to({150, 50}); // publishes nothing: no pass
    sim->click({150, 50});   // a press nobody captured still reaches the listener
    // The one extra view comes from the press, whose "status ignored" is a message too. The move
    // and the release publish nothing.
    EXPECT_EQ(state.views, views + 1);
    EXPECT_EQ(state.seen.back(), "status ignored");
}

TEST_F(RuntimeTest, ListenersStartAndStopWithTheState) {
    // Pressed before "listen" is sent, so nobody hears it and it must be missing from the log
    // below.
    sim->key(keyboard::Physical::Escape);
    send("listen");
    sim->key(keyboard::Physical::Escape); // heard, and it stops the listener
    sim->key(keyboard::Physical::Escape);
    EXPECT_EQ(sim->messages(), (Strings{"listen", "Escape"}));
}

TEST_F(RuntimeTest, TheFocusTaskReachesItsWidgetAndTheKeyboardWish) {
    EXPECT_FALSE(sim->runtime().wish().keyboard);
    send("focus b");
    EXPECT_TRUE(drawn("b:focused"));
    // The other probe has the same type and state, so this shows that the task picks its target by
    // id.
    EXPECT_TRUE(drawn("a:idle"));
    EXPECT_TRUE(sim->runtime().wish().keyboard);
}

TEST_F(RuntimeTest, DoneTasksArriveAtTheNextPass) {
    send("later");
    EXPECT_EQ(sim->messages(), (Strings{"later"}));
    // The task's message waits for this frame even with the redraw flag down, and the pass it
    // causes makes the call return true.
    EXPECT_TRUE(sim->frame(false));
    EXPECT_EQ(sim->messages(), (Strings{"later", "done"}));
}

TEST_F(RuntimeTest, ResizesReachTheirSubscriptionAndRelayout) {
    sim->resize({300, 120});
    EXPECT_EQ(sim->messages(), (Strings{"resized 300"}));
    EXPECT_EQ(sim->runtime().logical(), (Size{300, 120}));
}

TEST_F(RuntimeTest, FramesOnlyWhenAwakeAndWanted) {
    // The argument is the redraw flag and the result tells whether a frame was drawn. This first
    // call clears the initial frame out of the way, so the later results depend on the flag,
    // revision and clock alone.
    sim->frame(false); // the first pass is drawn
    EXPECT_FALSE(sim->frame(false)) << "nothing changed: no pass";
    state.revision = 1;
    EXPECT_FALSE(sim->frame(false)) << "the redraw flag is down: the revision is not even read";
    EXPECT_TRUE(sim->frame(true));
    EXPECT_FALSE(sim->frame(true)) << "same revision: no pass";
    sim->advance(std::chrono::milliseconds(1000));
    EXPECT_FALSE(sim->frame(false)) << "the heartbeat finds the same revision: no pass";
    state.revision = 2;
    // Counted from the heartbeat just above: 999 ms is still within the second, and the one
    // millisecond added next completes it.
    sim->advance(std::chrono::milliseconds(999));
    EXPECT_FALSE(sim->frame(false)) << "within the second the flag alone decides";
    sim->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(sim->frame(false)) << "the heartbeat reads the revision with the flag down";
    EXPECT_TRUE(sim->messages().empty()) << "no frame subscription: no frame messages";

    send("frames");
    EXPECT_TRUE(sim->frame(false)); // the pass after the message is still to draw
    // The frame that was still due delivers "tick" although the flag is down. The call after it
    // has nothing to draw, so it delivers none.
    EXPECT_EQ(sim->messages(), (Strings{"frames", "tick"}));
    EXPECT_FALSE(sim->frame(false)) << "asleep: frames are not delivered";
}

} // namespace
} // namespace platform::gui

namespace platform::gui {
namespace {

TEST(RuntimeClose, DropsEverythingStillOpenThroughMapsIntoUpdate) {
    // Declared before the simulator because the update lambda writes to it by reference.
    Strings updated;
    testing::Simulator<std::string> sim(
        [] {
            return Element<std::string>(Row<std::string>().push(
                Element<std::string>(Tally<std::string>("k", test::same)).map([](std::string s) {
                    return "outer " + s;
                })));
        },
        [&](std::string m) { updated.push_back(std::move(m)); }, {100, 100}, 1,
        std::make_unique<testing::FakeTextEngine>());
    // Closing makes the tally publish "k dropped". The message passes through the map, which adds
    // "outer ", and still reaches update.
    sim.close();
    EXPECT_EQ(updated, (Strings{"outer k dropped"}));
    sim.click({5, 5}); // a closed runtime ignores further input
    EXPECT_EQ(updated.size(), 1u);
}

// Widgets whose drop publishes again at every round cannot hold a pass: after four rounds it
// goes on, and says so once, through the line the embedder named.
TEST(RuntimeRebuild, DropsThatKeepPublishingStopAfterFourRoundsAndAreReportedOnce) {
    // Static because the lambda below captures nothing and can still reach it.
    static Strings reported;
    set_report_line([](std::string_view line) { reported.emplace_back(line); });
    uint64_t key = 0;
    int updates = 0;
    // The view increases the key at each call, so no tally ever matches the one before it.
    testing::Simulator<std::string> sim(
        [&] { return Element<std::string>(Tally<std::string>("t", test::same, ++key)); },
        [&](std::string) { ++updates; }, {100, 100}, 1,
        std::make_unique<testing::FakeTextEngine>());
    sim.click({5, 5}); // every view keys the tally anew, so every round drops the last one
    // Press and release each run into the limit, with four messages apiece, yet the report below
    // is expected once.
    EXPECT_EQ(updates, 8) << "the press and three drops, then the release's pass the same";
    // Takes out the function set above, which would otherwise stay installed after this test.
    set_report_line(nullptr);
    EXPECT_EQ(reported, Strings{"dropped widgets kept publishing after 4 rebuild rounds"});
}

} // namespace
} // namespace platform::gui

namespace platform::gui {
namespace {

// Publishes "enter" when a move finds the cursor over it.
class Hover final : public Widget<std::string> {
public:
    // Remembers the result of the last move, so that entering can be told from staying.
    struct State {
        bool over = false;
    };
    Axes<Length> size() const override { return {Length::fixed(20), Length::fixed(20)}; }
    Node layout(Tree&, const TextEngine&, const Limits& l) override {
        return Node::leaf(l.resolve(Length::fixed(20), Length::fixed(20), {}));
    }
    void draw(const Tree&, Renderer&, const Style&, Layout, Cursor, const Rect&) const override {}
    Tag tag() const override { return Tag::of<State>(); }
    std::any state() const override { return State{}; }
    void update(Tree& t, const Event& e, Layout l, Cursor c, Shell<std::string>& shell,
                const Rect&) override {
        // Hover changes on a move event alone. If the layout shifts under a resting pointer, the
        // runtime has to send such an event itself or the widget would never notice.
        if (!event_as<mouse::CursorMoved>(e))
            return;
        const bool over = c.is_over(l.bounds());
        if (over && !t.get<State>().over)
            shell.publish("enter");
        // Stored after the comparison. Leaving sets it back to false, so coming in again publishes
        // again.
        t.get<State>().over = over;
    }
};

struct HoverApp final : Program<bool, std::string> {
    Task<std::string> update(bool& shifted, std::string m) override {
        // Once shifted, it stays so: the "enter" message that follows must not move the widget
        // back.
        shifted = shifted || m == "shift";
        return Task<std::string>::none();
    }
    Element<std::string> view(const bool& shifted) const override {
        Row<std::string> row;
        // The 30-pixel space moves the hover widget from x 0..20 to x 30..50. A pointer resting at
        // x = 40 is thus outside before the shift and inside after it.
        if (shifted)
            row.push(Space::width(Length::fixed(30)));
        row.push(Hover());
        return row;
    }
    Subscription<std::string> subscription(const bool&) const override {
        return Subscription<std::string>::listen(
            [](const Event& e, Status) -> std::optional<std::string> {
                const auto* k = event_as<keyboard::KeyPressed>(e);
                return k ? std::optional<std::string>(k->text) : std::nullopt;
            });
    }
    WindowWish window(const bool&) const override { return {{100, 100}, 1, false}; }
    uint64_t external_revision(const bool&) const override { return 0; }
    bool needs_frames(const bool&) const override { return false; }
};

TEST(RuntimeHover, ALayoutChangeReevaluatesHoverWithoutMotionUnlessAButtonIsHeld) {
    // With a button held, the same shift must not produce "enter". State, app and simulator are
    // made anew for each case.
    for (const bool held : {false, true}) {
        bool shifted = false;
        HoverApp app;
        auto sim = testing::Simulator<std::string>::of(app, shifted,
                                                       std::make_unique<testing::FakeTextEngine>());
        sim->move_to({40, 5});
        if (held)
            sim->press();
        sim->key(keyboard::Physical::KeyS, {},
                 "shift"); // the widget moves under the resting pointer
        EXPECT_EQ(sim->messages(), (held ? Strings{"shift"} : Strings{"shift", "enter"})) << held;
    }
}

} // namespace
} // namespace platform::gui

namespace platform::gui {
namespace {

// Asks for a redraw on every move and for a timed one on every press; publishes nothing.
class Redrawer final : public Widget<std::string> {
public:
    // Fills the window, so the press and the move in the test fall on this widget.
    Axes<Length> size() const override { return {Length::fill(), Length::fill()}; }
    Node layout(Tree&, const TextEngine&, const Limits& l) override {
        return Node::leaf(l.resolve(Length::fill(), Length::fill(), {}));
    }
    void draw(const Tree&, Renderer&, const Style&, Layout, Cursor, const Rect&) const override {}
    void update(Tree&, const Event& e, Layout, Cursor, Shell<std::string>& shell,
                const Rect&) override {
        if (event_as<mouse::CursorMoved>(e))
            shell.request_redraw();
        // The instant is taken from the shell's clock, which the test moves forward with advance.
        if (event_as<mouse::ButtonPressed>(e))
            shell.request_redraw_at(shell.now() + std::chrono::milliseconds(100));
    }
};

// The press at time 0 asks for a frame at 100 ms: nothing is drawn at 99, and one millisecond
// later the frame is due.
TEST(RuntimeRedraw, RequestsDrawAtTheNextTickOrAtTheirInstantWithoutAPass) {
    int views = 0;
    testing::Simulator<std::string> sim(
        [&] {
            ++views;
            return Element<std::string>(Redrawer());
        },
        {}, {100, 100}, 1, std::make_unique<testing::FakeTextEngine>());
    EXPECT_TRUE(sim.frame(false)); // the first frame
    sim.move_to({5, 5});
    (void)sim.display(); // a look at the pass does not count as drawing it
    EXPECT_TRUE(sim.frame(false));
    // Drawing the frame used up the request, so a second tick finds nothing to do.
    EXPECT_FALSE(sim.frame(false));
    sim.press();
    sim.advance(std::chrono::milliseconds(99));
    EXPECT_FALSE(sim.frame(false));
    sim.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(sim.frame(false));
    EXPECT_EQ(views, 1) << "redraws alone never rebuild the view";
}

} // namespace
} // namespace platform::gui
