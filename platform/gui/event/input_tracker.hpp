#pragma once

#include "platform/gui/event/cursor.hpp"
#include "platform/gui/event/event.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::gui {

// Turns what a window system reports into the toolkit's event stream, keeping the promises
// widgets rely on whatever the source (X11 or the simulator):
// - every press gets exactly one release; releases the system never sends are synthesised at the
//   last pointer position, before CursorLeft;
// - the cursor stays available while a button is held, even outside the window;
// - ModifiersChanged precedes any event whose modifier bits differ from the last ones sent, and
//   is always sent on enter and focus-in, so a Control released elsewhere never goes stale;
// - held keys get their KeyReleased on focus loss and hide; repeats are flagged, not re-pressed;
// - the first finger down drives the current cursor.
class InputTracker {
public:
    using Sink = std::function<void(const Event&, Cursor)>;
    using Modifiers = keyboard::Modifiers;

    explicit InputTracker(Sink sink, Size window = {});

    void set_window(Size logical) { window_ = logical; }
    void entered(Point, Modifiers);
    void moved(Point, Modifiers);
    // grab_broken: a host or window-manager grab took the pointer while a button was held.
    void left(bool grab_broken = false);
    void pressed(mouse::Button, Modifiers);
    void released(mouse::Button, Modifiers);
    void scrolled(std::variant<mouse::Lines, mouse::Pixels>, Modifiers);
    void modifiers(Modifiers);
    void key_pressed(keyboard::Key, keyboard::Physical, Modifiers, std::string text);
    void key_released(keyboard::Key, keyboard::Physical, Modifiers);
    void finger_pressed(uint64_t id, Point);
    void finger_moved(uint64_t id, Point);
    void finger_lifted(uint64_t id, Point);
    void finger_lost(uint64_t id);
    void focus_in(Modifiers);
    void focus_out();
    // Keys whose releases will go elsewhere (the pointer took them out of a window without the
    // focus): each held key gets its KeyReleased now.
    void release_keys();
    // Hide and close: everything held is let go, then the window counts as unfocused.
    void release_all();

    Cursor cursor() const;

private:
    struct HeldKey {
        keyboard::Key key;
        keyboard::Physical physical;
    };
    struct Finger {
        uint64_t id;
        Point position;
    };
    std::vector<Finger>::iterator find_finger(uint64_t id);

    void emit(Event);
    void refresh(Modifiers);
    void release_buttons();
    void leave_if_gone();
    bool holds(mouse::Button) const;
    void end_finger(uint64_t id, std::optional<Point> lifted_at);

    Sink sink_;
    Size window_;
    Modifiers modifiers_;
    bool modifiers_sent_ = false;
    bool inside_ = false;
    Point last_;
    std::vector<mouse::Button> buttons_;
    std::vector<HeldKey> keys_;
    std::vector<Finger> fingers_;
    std::optional<uint64_t> primary_finger_;
};

} // namespace platform::gui
