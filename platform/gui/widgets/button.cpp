/*
 * Turns pointer events into clicks and supplies the default look for each status. update_button
 * moves the armed flag first, then derives the status from it and compares that with the status
 * last shown to decide on a redraw. Drawing derives the status anew through button_status, so both
 * need the same enabled flag and bounds.
 */
#include "platform/gui/widgets/button.hpp"

#include "platform/gui/widgets/pointer.hpp"

namespace platform::gui {

ButtonStyle default_button_style(ButtonStatus status) {
    const float level =
        status == ButtonStatus::Hovered || status == ButtonStatus::Pressed ? 0.28f : 0.2f;
    ButtonStyle s;
    s.background = Color{level, level, level, 1};
    s.text_color =
        status == ButtonStatus::Disabled ? Color{0.5f, 0.5f, 0.5f, 1} : Color{0.9f, 0.9f, 0.9f, 1};
    s.border = {{0.35f, 0.35f, 0.35f, 1}, 1, 4};
    return s;
}

ButtonStatus button_status(const ButtonState& state, bool enabled, const Rect& bounds,
                           Cursor cursor) {
    if (!enabled)
        return ButtonStatus::Disabled;
    if (!cursor.is_over(bounds))
        return ButtonStatus::Active;
    // An armed button that the cursor has left is Active by the test above, and turns Pressed
    // again when the cursor comes back.
    return state.armed ? ButtonStatus::Pressed : ButtonStatus::Hovered;
}

bool update_button(ButtonState& state, bool enabled, const Event& e, const Rect& bounds,
                   Cursor cursor, ShellFlags& flags) {
    bool clicked = false;
    if (!enabled) {
        // Disabling in mid-press drops the arm, so a later release cannot click.
        state.armed = false;
    } else if (is_primary_press(e) && cursor.is_over(bounds)) {
        state.armed = true;
        flags.captured = true;
    } else if (is_primary_release(e) && state.armed) {
        state.armed = false;
        // A release outside is captured as well, since its press belonged to this button.
        clicked = cursor.is_over(bounds);
        flags.captured = true;
    } else if (is_primary_cancel(e)) {
        state.armed = false;
    }
    const ButtonStatus now = button_status(state, enabled, bounds, cursor);
    if (now != state.shown) {
        state.shown = now;
        flags.redraw = true;
    }
    return clicked;
}

void draw_button_background(Renderer& r, const Rect& bounds, const ButtonStyle& style) {
    draw_container_background(r, bounds, {std::nullopt, style.background, style.border});
}

} // namespace platform::gui
