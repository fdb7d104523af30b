// Event translation: what the server reports becomes the toolkit's event stream.
#include "platform/gui/x11/window_loop.hpp"
#include "platform/gui/x11/xcb_util.hpp"

#include <cstdlib>
#include <vector>

namespace platform::gui::x11 {

namespace {

mouse::Button button_of(uint8_t detail) {
    switch (detail) {
    case 1:
        return mouse::Button::Left;
    case 2:
        return mouse::Button::Middle;
    case 3:
        return mouse::Button::Right;
    case 8:
        return mouse::Button::Back;
    case 9:
        return mouse::Button::Forward;
    default:
        return mouse::Button::Other;
    }
}

// Buttons 4-7 are wheel detents, never presses: 4 away from the user, 6 to the left.
std::optional<mouse::Lines> wheel_of(uint8_t detail) {
    switch (detail) {
    case 4:
        return mouse::Lines{0, 1};
    case 5:
        return mouse::Lines{0, -1};
    case 6:
        return mouse::Lines{1, 0};
    case 7:
        return mouse::Lines{-1, 0};
    default:
        return std::nullopt;
    }
}

// A modifier key's own bit: its press or release changes the state the next event carries.
uint16_t modifier_bit(keyboard::Physical p) {
    using keyboard::Physical;
    switch (p) {
    case Physical::ShiftLeft:
    case Physical::ShiftRight:
        return XCB_MOD_MASK_SHIFT;
    case Physical::ControlLeft:
    case Physical::ControlRight:
        return XCB_MOD_MASK_CONTROL;
    case Physical::AltLeft:
    case Physical::AltRight:
        return XCB_MOD_MASK_1;
    case Physical::MetaLeft:
    case Physical::MetaRight:
        return XCB_MOD_MASK_4;
    default:
        return 0;
    }
}

} // namespace

void WindowLoop::drain_events(bool readable, xcb_generic_event_t* first) {
    std::vector<xcb_generic_event_t*> batch;
    if (first)
        batch.push_back(first);
    // Events a reply wait already read sit in xcb's queue; the socket is read only when poll saw
    // data, so an idle tick makes no read call.
    while (xcb_generic_event_t* e =
               readable ? xcb_poll_for_event(c_) : xcb_poll_for_queued_event(c_))
        batch.push_back(e);
    if (xcb_connection_has_error(c_))
        lost_ = true;
    bool input = false;
    for (size_t i = 0; i < batch.size(); ++i) {
        const xcb_generic_event_t& e = *batch[i];
        const xcb_generic_event_t* next = i + 1 < batch.size() ? batch[i + 1] : nullptr;
        const uint8_t type = type_of(e);
        if (type == XCB_MOTION_NOTIFY && next && type_of(*next) == XCB_MOTION_NOTIFY)
            continue; // consecutive motion collapses into the last one
        if (type == XCB_KEY_RELEASE && keymap_ && !keymap_->detectable_repeat() && next &&
            type_of(*next) == XCB_KEY_PRESS) {
            const auto& up = reinterpret_cast<const xcb_key_release_event_t&>(e);
            const auto& down = reinterpret_cast<const xcb_key_press_event_t&>(*next);
            if (up.detail == down.detail && up.time == down.time)
                continue; // a server repeat: the press that follows is flagged as one
        }
        input = input || (type >= XCB_KEY_PRESS && type <= XCB_FOCUS_OUT);
        handle(e);
    }
    for (xcb_generic_event_t* e : batch)
        std::free(e);
    if (input)
        after_input();
}

void WindowLoop::handle(const xcb_generic_event_t& e) {
    switch (type_of(e)) {
    case 0:
        errors_.report(reinterpret_cast<const xcb_generic_error_t&>(e));
        return;
    case XCB_EXPOSE: {
        const auto& x = reinterpret_cast<const xcb_expose_event_t&>(e);
        const PixelRect r{x.x, x.y, x.width, x.height};
        present({&r, 1});
        return;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto& x = reinterpret_cast<const xcb_configure_notify_event_t&>(e);
        const PhysicalSize p{x.width, x.height};
        if (x.window == window_ && p != size_ && sane_host_size(p.width, p.height))
            apply_geometry(p, false);
        return;
    }
    case XCB_UNMAP_NOTIFY:
        if (reinterpret_cast<const xcb_unmap_notify_event_t&>(e).window == window_)
            tracker_.release_all();
        return;
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t&>(e).window == window_) {
            dead_ = true;
            ticks(false);
        }
        return;
    case XCB_MOTION_NOTIFY: {
        const auto& x = reinterpret_cast<const xcb_motion_notify_event_t&>(e);
        last_time_ = x.time;
        tracker_.moved(logical_point(x.event_x, x.event_y), modifiers_of(x.state));
        return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto& x = reinterpret_cast<const xcb_button_press_event_t&>(e);
        const bool press = type_of(e) == XCB_BUTTON_PRESS;
        last_time_ = x.time;
        const Point at = logical_point(x.event_x, x.event_y);
        const keyboard::Modifiers m = modifiers_of(x.state);
        if (tracker_.cursor().position() != at)
            tracker_.moved(at, m);
        if (const auto lines = wheel_of(x.detail)) {
            if (press)
                tracker_.scrolled(*lines, m);
        } else if (press) {
            tracker_.pressed(button_of(x.detail), m);
        } else {
            tracker_.released(button_of(x.detail), m);
        }
        return;
    }
    case XCB_ENTER_NOTIFY: {
        const auto& x = reinterpret_cast<const xcb_enter_notify_event_t&>(e);
        if (x.event == window_)
            tracker_.entered(logical_point(x.event_x, x.event_y), modifiers_of(x.state));
        return;
    }
    case XCB_LEAVE_NOTIFY: {
        const auto& x = reinterpret_cast<const xcb_leave_notify_event_t&>(e);
        if (x.event != window_)
            return;
        // A grab leave while we hold a button: someone else took the pointer mid-gesture.
        tracker_.left(x.mode == XCB_NOTIFY_MODE_GRAB);
        // Without the focus, keys reach us only through the pointer: their releases go elsewhere.
        if (!focused_)
            tracker_.release_keys();
        return;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        const auto& x = reinterpret_cast<const xcb_focus_in_event_t&>(e);
        if (x.event != window_ || x.mode != XCB_NOTIFY_MODE_NORMAL ||
            x.detail > XCB_NOTIFY_DETAIL_POINTER)
            return;
        const bool in = type_of(e) == XCB_FOCUS_IN;
        if (x.detail == XCB_NOTIFY_DETAIL_POINTER) {
            // The focus left an ancestor of ours while the pointer was over us: keys stop.
            if (!in)
                tracker_.release_keys();
            return;
        }
        focused_ = in;
        if (in) {
            tracker_.focus_in(pointer_modifiers());
        } else {
            focus_taken_ = false; // whoever took it decides where it goes next
            tracker_.focus_out();
        }
        return;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        handle_key(reinterpret_cast<const xcb_key_press_event_t&>(e), type_of(e) == XCB_KEY_PRESS);
        return;
    case XCB_CLIENT_MESSAGE:
        handle_client_message(reinterpret_cast<const xcb_client_message_event_t&>(e));
        return;
    default:
        break;
    }
    if (keymap_ && keymap_->handle(e))
        return;
    if (presenter_)
        presenter_->handle(e);
}

keyboard::Modifiers WindowLoop::pointer_modifiers() {
    Reply<xcb_query_pointer_reply_t> p{
        xcb_query_pointer_reply(c_, xcb_query_pointer(c_, window_), nullptr)};
    return modifiers_of(p ? p->mask : 0);
}

void WindowLoop::handle_key(const xcb_key_press_event_t& x, bool press) {
    if (!keymap_)
        return;
    last_time_ = x.time;
    Keymap::Key k = keymap_->translate(x.detail);
    const keyboard::Modifiers m = modifiers_of(x.state);
    if (press)
        tracker_.key_pressed(std::move(k.key), k.physical, m, std::move(k.text));
    else
        tracker_.key_released(std::move(k.key), k.physical, m);
    // A modifier key changes the state only from the next event on; widgets hear it now.
    if (const uint16_t bit = modifier_bit(k.physical))
        tracker_.modifiers(modifiers_of(press ? (x.state | bit) : (x.state & ~bit)));
}

void WindowLoop::handle_client_message(const xcb_client_message_event_t& x) {
    if (x.type != xembed_ || x.format != 32)
        return;
    switch (x.data.data32[1]) {
    case xembed_embedded_notify:
        embedder_ = x.data.data32[3];
        return;
    case xembed_focus_in:
        focused_ = true;
        tracker_.focus_in(pointer_modifiers());
        return;
    case xembed_focus_out:
        focused_ = false;
        tracker_.focus_out();
        return;
    default:
        return;
    }
}

} // namespace platform::gui::x11
