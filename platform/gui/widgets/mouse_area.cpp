/*
 * Works out from one event whether the pointer entered, left, pressed or released over an area,
 * keeping the hover flag up to date and capturing the presses and releases it takes.
 */
#include "platform/gui/widgets/mouse_area.hpp"

#include "platform/gui/widgets/pointer.hpp"

namespace platform::gui {

MouseAreaOutcome update_mouse_area(MouseAreaState& state, const Event& e, const Rect& bounds,
                                   Cursor cursor, bool takes_press, bool takes_release,
                                   ShellFlags& flags) {
    MouseAreaOutcome out;
    const bool moved = event_as<mouse::CursorMoved>(e) || event_as<touch::FingerMoved>(e);
    if (moved || event_as<mouse::CursorLeft>(e)) {
        // A window leave counts as outside, wherever the cursor was.
        const bool over = moved && cursor.is_over(bounds);
        out.entered = over && !state.hovered;
        out.exited = !over && state.hovered;
        state.hovered = over;
        return out;
    }
    if (flags.captured || !cursor.is_over(bounds))
        return out;
    // Without a message to send, the press stays uncaptured for others to use.
    if (takes_press && is_primary_press(e)) {
        out.pressed = true;
        flags.captured = true;
    } else if (takes_release && is_primary_release(e)) {
        out.released = true;
        flags.captured = true;
    }
    return out;
}

} // namespace platform::gui
