#pragma once

#include "platform/gui/event/cursor.hpp"
#include "platform/gui/x11/x_errors.hpp"

#include <array>
#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>

namespace platform::gui::x11 {

// The pointer shapes of one window: theme cursors by name, else glyphs of the core cursor font.
// Each is loaded when first shown and freed with the window; the window's attribute changes only
// when the kind does.
class Cursors {
public:
    Cursors(xcb_connection_t*, xcb_screen_t*, xcb_window_t, ErrorLog&);
    ~Cursors();
    Cursors(const Cursors&) = delete;
    Cursors& operator=(const Cursors&) = delete;

    void show(Interaction);

private:
    xcb_cursor_t load(Interaction);

    static constexpr size_t kinds = static_cast<size_t>(Interaction::Text) + 1;
    xcb_connection_t* c_;
    xcb_window_t window_;
    ErrorLog& errors_;
    xcb_cursor_context_t* context_ = nullptr;
    xcb_font_t font_ = 0;
    std::array<xcb_cursor_t, kinds> loaded_{};
    bool shown_any_ = false;
    Interaction shown_ = Interaction::None;
};

} // namespace platform::gui::x11
