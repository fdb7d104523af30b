/*
 * Decides when a tooltip is visible and where its box goes. Pointer and touch events update the
 * hover and hold flags in the shared state, and a change in visibility invalidates the layout and
 * asks for a redraw. Placement keeps no state: it works from the rectangles, sizes and cursor it
 * is given.
 */
#include "platform/gui/widgets/tooltip.hpp"

#include <cmath>

namespace platform::gui {

void update_tooltip(TooltipState& state, const Event& e, const Rect& content, Cursor cursor,
                    bool follows, ShellFlags& flags) {
    if (event_as<mouse::CursorMoved>(e)) {
        state.over = cursor.is_over(content);
        if (auto p = cursor.position())
            state.cursor = *p;
    } else if (event_as<mouse::CursorLeft>(e)) {
        state.over = false;
        // A release outside the window may not be reported, so leaving ends the hold too; a stale
        // hold would keep the tip hidden on return.
        state.held = false;
    } else if (event_as<mouse::ButtonPressed>(e) || event_as<touch::FingerPressed>(e)) {
        state.held = true;
    } else if (event_as<mouse::ButtonReleased>(e) || event_as<touch::FingerLifted>(e) ||
               event_as<touch::FingerLost>(e)) {
        state.held = false;
        state.over = cursor.is_over(content);
    } else {
        return;
    }
    const bool shown = state.over && !state.held;
    const bool moved = follows && shown && event_as<mouse::CursorMoved>(e);
    if (shown != state.shown || moved) {
        state.shown = shown;
        flags.layout_invalid = true;
        flags.redraw = true;
    }
}

Point place_tooltip(const TooltipPlacement& p, const Rect& content, Size tip, Point cursor,
                    Size window) {
    const Point c = content.center();
    Point at;
    switch (p.position) {
    case TooltipPosition::Top:
        // With content centred at x 150 and top at y 50, an 80 by 20 tip and a gap of 4 land at
        // (110, 26).
        at = {c.x - tip.width / 2, content.y - p.gap - tip.height};
        break;
    case TooltipPosition::Bottom:
        at = {c.x - tip.width / 2, content.bottom() + p.gap};
        break;
    case TooltipPosition::Left:
        at = {content.x - p.gap - tip.width, c.y - tip.height / 2};
        break;
    case TooltipPosition::Right:
        at = {content.right() + p.gap, c.y - tip.height / 2};
        break;
    case TooltipPosition::FollowCursor:
        at = {cursor.x, cursor.y - p.gap - tip.height};
        break;
    }
    if (!p.snap_within_viewport)
        return at;
    // The far edge first, so a tip larger than the window keeps its start visible.
    const auto inside = [](float v, float extent, float room) {
        // In a room of 800, a 200 wide tip at 700 moves to 600; a 900 wide one gets -100 and then
        // 0.
        return std::fmax(0.0f, std::fmin(v, room - extent));
    };
    return {inside(at.x, tip.width, window.width), inside(at.y, tip.height, window.height)};
}

} // namespace platform::gui
