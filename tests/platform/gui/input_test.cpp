/*
 * Checks how raw pointer, touch, key and focus input becomes an orderly stream of events. Click
 * tests compare each press with an earlier one to tell single, double and triple clicks. Tracker
 * tests call an InputTracker as a window would, while Log turns each delivered event into a short
 * word with the cursor's x, so that one list of strings shows both order and position. The rule
 * running through them is that whatever was pressed is released once, even when the grab, the
 * focus or the window is lost.
 */
#include "platform/gui/event/click.hpp"
#include "platform/gui/event/input_tracker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::gui {
namespace {

using namespace std::chrono_literals;
using mouse::Button;
using Kind = Click::Kind;

TEST(Click, ClassifiesByTimeDistanceAndButton) {
    const Instant t0 = Instant{} + 1h;
    const Click first = Click::classify({100, 100}, Button::Left, t0, std::nullopt);
    EXPECT_EQ(first.kind, Kind::Single);

    struct Case {
        std::chrono::milliseconds after;
        Point at;
        Button button;
        Kind expected;
    } cases[] = {
        {300ms, {100, 100}, Button::Left, Kind::Double}, // 300 ms is still a double
        {301ms, {100, 100}, Button::Left, Kind::Single},
        {10ms, {105.9f, 100}, Button::Left, Kind::Double},    // under 6 px
        {10ms, {106, 100}, Button::Left, Kind::Single},       // 6 px is too far
        {10ms, {104.3f, 104.3f}, Button::Left, Kind::Single}, // Euclidean: 6.08 px
        {10ms, {100, 100}, Button::Right, Kind::Single},
        {-1ms, {100, 100}, Button::Left, Kind::Single}, // a clock running backwards
    };
    // Each case is compared with the same first click, so the cases don't affect one another.
    for (const Case& c : cases)
        EXPECT_EQ(Click::classify(c.at, c.button, t0 + c.after, first).kind, c.expected)
            << c.after.count() << " ms at " << c.at.x << "," << c.at.y;

    // kinds cycle Single -> Double -> Triple -> Double
    std::optional<Click> last;
    std::vector<Kind> kinds;
    for (int i = 0; i < 5; ++i) {
        // Each click is judged against the one before it, not the first: the gaps are 200 ms,
        // within the limit of 300, though the fifth comes 800 ms after the first.
        last = Click::classify({1, 1}, Button::Left, t0 + i * 200ms, last);
        kinds.push_back(last->kind);
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Single, Kind::Double, Kind::Triple, Kind::Double,
                                        Kind::Triple}));
}

// Names every delivered event, with whether the cursor was available.
struct Log {
    std::vector<std::string> events;
    // The callback holds this, so a Log must stay where it was made: a copy would still write to
    // the old events. events is declared first and so exists before the tracker can call back.
    InputTracker tracker{[this](const Event& e, Cursor c) { events.push_back(describe(e, c)); },
                         {100, 100}};

    static std::string describe(const Event& e, Cursor c) {
        std::string s;
        if (event_as<mouse::CursorEntered>(e))
            s = "enter";
        else if (event_as<mouse::CursorLeft>(e))
            s = "leave";
        else if (event_as<mouse::CursorMoved>(e))
            s = "move";
        else if (event_as<mouse::ButtonPressed>(e))
            s = "press";
        else if (const auto* r = event_as<mouse::ButtonReleased>(e))
            s = r->button == Button::Left ? "release" : "release right";
        else if (const auto* m = event_as<keyboard::ModifiersChanged>(e))
            s = m->modifiers.control ? "mods ctrl" : "mods none";
        else if (const auto* k = event_as<keyboard::KeyPressed>(e))
            s = k->repeat ? "key repeat" : "key";
        else if (event_as<keyboard::KeyReleased>(e))
            s = "key up";
        else if (event_as<touch::FingerLost>(e))
            s = "finger lost";
        else if (event_as<touch::FingerPressed>(e))
            s = "finger";
        else if (event_as<window::Unfocused>(e))
            s = "unfocused";
        else if (event_as<window::Focused>(e))
            s = "focused";
        else
            s = "other";
        // Adds x cut to a whole number and drops y. With no cursor there is no suffix, which is
        // how a plain "leave" shows that the position was already gone.
        if (auto p = c.position())
            s += " @" + std::to_string(static_cast<int>(p->x));
        return s;
    }
};

// The second flag is control, the only modifier that describe tells apart.
const keyboard::Modifiers none{}, ctrl{false, true, false, false};

TEST(InputTracker, EveryPressGetsExactlyOneRelease) {
    Log log;
    // The first move delivers three events: the modifiers, even when none are held, then the enter
    // and the move. The cursor is already in place for the first of them.
    log.tracker.moved({10, 10}, none);
    log.tracker.pressed(Button::Left, none);
    log.tracker.pressed(Button::Left, none); // cannot happen twice: ignored
    log.tracker.left();                      // implicit grab: the pointer stays available
    log.tracker.moved({150, 10}, none);
    // The leave held back during the grab follows this release, as the pointer is still outside.
    log.tracker.released(Button::Left, none);
    log.tracker.released(Button::Left, none); // no second release
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"mods none @10", "enter @10", "move @10", "press @10",
                                        "move @150", "release @150", "leave"}));
}

TEST(InputTracker, ABrokenGrabSynthesisesTheReleaseBeforeLeaving) {
    Log log;
    log.tracker.moved({20, 20}, none);
    log.tracker.pressed(Button::Left, none);
    log.tracker.pressed(Button::Right, none);
    log.events.clear();
    // Buttons are let go in the reverse order of their presses, right before left, and at the last
    // known position. Only then does the cursor go.
    log.tracker.left(/*grab_broken=*/true);
    EXPECT_EQ(log.events, (std::vector<std::string>{"release right @20", "release @20", "leave"}));
    log.tracker.released(Button::Left, none); // the server's late release is not a second one
    EXPECT_EQ(log.events.size(), 3u);
}

TEST(InputTracker, ModifiersRefreshFromPointerEventsAndOnEnterAndFocus) {
    Log log;
    log.tracker.moved({10, 10}, ctrl);
    log.tracker.left();
    // Control released while the pointer was elsewhere: the next press knows before it happens.
    log.tracker.entered({30, 30}, none);
    log.tracker.pressed(Button::Left, none);
    // Gaining focus reports the modifiers again even though they have not changed, while the press
    // before it added no such event.
    log.tracker.focus_in(none);
    EXPECT_EQ(log.events, (std::vector<std::string>{"mods ctrl @10", "enter @10", "move @10",
                                                    "leave", "mods none @30", "enter @30",
                                                    "press @30", "focused @30", "mods none @30"}));
}

TEST(InputTracker, CloseLetsGoOfEverythingHeldInOrder) {
    Log log;
    log.tracker.moved({40, 40}, none);
    log.tracker.pressed(Button::Left, none);
    // The finger takes over the cursor, so the left button pressed at 40 is later released at 50.
    log.tracker.finger_pressed(7, {50, 50});
    log.tracker.key_pressed(std::string("a"), keyboard::Physical::KeyA, none, "a");
    log.tracker.key_pressed(std::string("a"), keyboard::Physical::KeyA, none, "a");
    log.events.clear();
    // The button goes first, then the finger, while both still have a position. The leave follows,
    // so the key release and the loss of focus carry none. Two presses of one key give a single
    // "key up".
    log.tracker.release_all();
    EXPECT_EQ(log.events, (std::vector<std::string>{"release @50", "finger lost @50", "leave",
                                                    "key up", "unfocused"}));
    EXPECT_FALSE(log.tracker.cursor().position());
}

TEST(InputTracker, HeldKeysRepeatWithoutReleasesAndAreReleasedOnFocusLoss) {
    Log log;
    log.tracker.key_pressed(std::string("a"), keyboard::Physical::KeyA, none, "a");
    // A press of a key that is already held counts as a repeat, with no release in between.
    log.tracker.key_pressed(std::string("a"), keyboard::Physical::KeyA, none, "a");
    // Releases the held key before reporting the loss of focus, so whoever had the focus still
    // sees the key go up.
    log.tracker.focus_out();
    log.tracker.key_released(std::string("a"), keyboard::Physical::KeyA, none); // already released
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"mods none", "key", "key repeat", "key up", "unfocused"}));
}

TEST(InputTracker, TheFirstFingerDrivesTheCursor) {
    Log log;
    log.tracker.finger_pressed(1, {30, 30});
    // A second finger does not take the cursor, and its later move leaves the position alone too.
    log.tracker.finger_pressed(2, {80, 80});
    EXPECT_EQ(log.tracker.cursor().position(), (Point{30, 30}));
    log.tracker.finger_moved(2, {90, 90});
    log.tracker.finger_moved(1, {35, 30});
    EXPECT_EQ(log.tracker.cursor().position(), (Point{35, 30}));
    log.tracker.finger_lifted(1, {35, 30});
    // The second finger is still down but is not promoted: lifting the first leaves no cursor.
    EXPECT_FALSE(log.tracker.cursor().position());
}

TEST(Keyboard, PhysicalKeysFollowEvdevCodesAndUsNames) {
    // Linux input codes name places on the keyboard, not the letters a layout puts there. A code
    // outside the table, such as 9999, gives Unidentified, which has a name of its own.
    EXPECT_EQ(keyboard::from_evdev(30), keyboard::Physical::KeyA);
    EXPECT_EQ(keyboard::from_evdev(40), keyboard::Physical::Quote);
    EXPECT_EQ(keyboard::from_evdev(39), keyboard::Physical::Semicolon);
    EXPECT_EQ(keyboard::from_evdev(9999), keyboard::Physical::Unidentified);
    EXPECT_EQ(keyboard::name(keyboard::Physical::KeyZ), "KeyZ");
    EXPECT_EQ(keyboard::name(keyboard::Physical::Unidentified), "Unidentified");
}

} // namespace
} // namespace platform::gui
