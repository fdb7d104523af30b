/*
 * Holds the pointer, button, key and finger state of a window and feeds the sink an event stream
 * that agrees with it. Input that contradicts the state, such as a second press of a held button,
 * is dropped. emit computes the cursor from the state at that moment, so whether a field changes
 * before or after an emit decides what the sink sees. Button releases bypass emit and pass the
 * last position themselves, because the computed cursor may already be unavailable by then.
 */
#include "platform/gui/event/input_tracker.hpp"

#include <algorithm>

namespace platform::gui {

InputTracker::InputTracker(Sink sink, Size window) : sink_(std::move(sink)), window_(window) {}

Cursor InputTracker::cursor() const {
    if (inside_ || !buttons_.empty() || primary_finger_)
        return Cursor::available(last_);
    return Cursor::unavailable();
}

void InputTracker::emit(Event e) {
    sink_(e, cursor());
}

void InputTracker::refresh(Modifiers m) {
    // Clearing modifiers_sent_ makes the next refresh send even unchanged modifiers; entered and
    // focus_in rely on this.
    if (modifiers_sent_ && m == modifiers_)
        return;
    modifiers_ = m;
    modifiers_sent_ = true;
    emit(keyboard::Event{keyboard::ModifiersChanged{m}});
}

bool InputTracker::holds(mouse::Button b) const {
    return std::find(buttons_.begin(), buttons_.end(), b) != buttons_.end();
}

void InputTracker::entered(Point p, Modifiers m) {
    last_ = p;
    modifiers_sent_ = false;
    const bool was_inside = inside_;
    // Set before refresh, so the modifier event already carries an available cursor.
    inside_ = true;
    refresh(m);
    if (!was_inside)
        emit(mouse::Event{mouse::CursorEntered{}});
}

void InputTracker::moved(Point p, Modifiers m) {
    const Rect window{{0, 0}, window_};
    // Motion inside the window without a reported enter stands in for one, so CursorEntered still
    // precedes the first CursorMoved.
    if (!inside_ && buttons_.empty() && window.contains(p))
        entered(p, m);
    if (!inside_ && buttons_.empty())
        return; // outside with nothing held: no pointer
    refresh(m);
    last_ = p;
    emit(mouse::Event{mouse::CursorMoved{p}});
}

void InputTracker::leave_if_gone() {
    // CursorLeft waits until the pointer is outside and no button is held. A drag out of the
    // window therefore gets it from released, after the last ButtonReleased.
    if (inside_ || !buttons_.empty())
        return;
    emit(mouse::Event{mouse::CursorLeft{}});
}

void InputTracker::left(bool grab_broken) {
    if (!inside_ && buttons_.empty())
        return;
    // Must run before leave_if_gone, which sends nothing while a button is still recorded as held.
    if (grab_broken)
        release_buttons();
    inside_ = false;
    leave_if_gone();
}

void InputTracker::pressed(mouse::Button b, Modifiers m) {
    if (holds(b))
        return; // never a second press without its release
    refresh(m);
    buttons_.push_back(b);
    emit(mouse::Event{mouse::ButtonPressed{b}});
}

void InputTracker::released(mouse::Button b, Modifiers m) {
    if (!holds(b))
        return;
    refresh(m);
    buttons_.erase(std::find(buttons_.begin(), buttons_.end(), b));
    // The release still carries the available cursor at its out-of-window position.
    sink_(mouse::Event{mouse::ButtonReleased{b}}, Cursor::available(last_));
    leave_if_gone();
}

void InputTracker::release_buttons() {
    while (!buttons_.empty()) {
        const mouse::Button b = buttons_.back();
        buttons_.pop_back();
        sink_(mouse::Event{mouse::ButtonReleased{b}}, Cursor::available(last_));
    }
}

void InputTracker::scrolled(std::variant<mouse::Lines, mouse::Pixels> delta, Modifiers m) {
    refresh(m);
    emit(mouse::Event{mouse::WheelScrolled{delta}});
}

void InputTracker::modifiers(Modifiers m) {
    refresh(m);
}

void InputTracker::key_pressed(keyboard::Key key, keyboard::Physical physical, Modifiers m,
                               std::string text) {
    refresh(m);
    // A repeat is a press whose physical key is already held. Unidentified keys cannot be told
    // apart, so they are not tracked: their presses are never flagged as repeats and their
    // releases pass through unmatched.
    const bool tracked = physical != keyboard::Physical::Unidentified;
    const bool repeat = tracked && std::any_of(keys_.begin(), keys_.end(), [&](const HeldKey& k) {
                            return k.physical == physical;
                        });
    // Takes a copy of the key, since the original is moved into the event below.
    if (tracked && !repeat)
        keys_.push_back({key, physical});
    emit(keyboard::Event{
        keyboard::KeyPressed{std::move(key), physical, m, std::move(text), repeat}});
}

void InputTracker::key_released(keyboard::Key key, keyboard::Physical physical, Modifiers m) {
    const auto held = std::find_if(keys_.begin(), keys_.end(),
                                   [&](const HeldKey& k) { return k.physical == physical; });
    if (physical != keyboard::Physical::Unidentified) {
        if (held == keys_.end())
            return; // its press was never seen, or it was already released
        keys_.erase(held);
    }
    refresh(m);
    emit(keyboard::Event{keyboard::KeyReleased{std::move(key), physical, m}});
}

void InputTracker::release_keys() {
    while (!keys_.empty()) {
        HeldKey k = std::move(keys_.back());
        keys_.pop_back();
        // No system report comes with this release, so it carries the last modifiers recorded.
        emit(keyboard::Event{keyboard::KeyReleased{std::move(k.key), k.physical, modifiers_}});
    }
}

std::vector<InputTracker::Finger>::iterator InputTracker::find_finger(uint64_t id) {
    return std::find_if(fingers_.begin(), fingers_.end(),
                        [&](const Finger& f) { return f.id == id; });
}

void InputTracker::finger_pressed(uint64_t id, Point p) {
    if (find_finger(id) != fingers_.end())
        return;
    fingers_.push_back({id, p});
    // A finger becomes primary only at its own press. If fingers 1 and 2 are down and 1 lifts, 2
    // does not take over, but a finger pressed after that does.
    if (!primary_finger_) {
        primary_finger_ = id;
        last_ = p;
    }
    emit(touch::Event{touch::FingerPressed{id, p}});
}

void InputTracker::finger_moved(uint64_t id, Point p) {
    auto f = find_finger(id);
    if (f == fingers_.end())
        return;
    f->position = p;
    if (primary_finger_ == id)
        last_ = p;
    emit(touch::Event{touch::FingerMoved{id, p}});
}

void InputTracker::finger_lifted(uint64_t id, Point p) {
    end_finger(id, p);
}
void InputTracker::finger_lost(uint64_t id) {
    end_finger(id, std::nullopt);
}

void InputTracker::end_finger(uint64_t id, std::optional<Point> lifted_at) {
    auto f = find_finger(id);
    if (f == fingers_.end())
        return;
    // A lost finger brings no position, so its last known one serves. It is read before the erase
    // below invalidates the iterator.
    const Point at = lifted_at.value_or(f->position);
    fingers_.erase(f);
    if (primary_finger_ == id)
        last_ = at;
    if (lifted_at)
        emit(touch::Event{touch::FingerLifted{id, at}});
    else
        emit(touch::Event{touch::FingerLost{id, at}});
    // Cleared only after the event is sent, so the primary finger's end still carries an available
    // cursor at its final position.
    if (primary_finger_ == id)
        primary_finger_.reset();
}

void InputTracker::focus_in(Modifiers m) {
    emit(window::Event{window::Focused{}});
    modifiers_sent_ = false;
    refresh(m);
}

void InputTracker::focus_out() {
    // Key releases go out before Unfocused, so widgets get them while they still count as focused.
    release_keys();
    emit(window::Event{window::Unfocused{}});
}

void InputTracker::release_all() {
    release_buttons();
    // primary_finger_ stays set throughout this loop, so if there is a primary finger, each
    // FingerLost comes with an available cursor.
    while (!fingers_.empty()) {
        const Finger f = fingers_.back();
        fingers_.pop_back();
        emit(touch::Event{touch::FingerLost{f.id, f.position}});
    }
    primary_finger_.reset();
    if (inside_) {
        // Dropped before the emit: with buttons and fingers already gone, CursorLeft then carries
        // no cursor.
        inside_ = false;
        emit(mouse::Event{mouse::CursorLeft{}});
    }
    focus_out();
}

} // namespace platform::gui
