/*
 * Sets the window's pointer shape for an interaction kind, loading each cursor on first use and
 * keeping it for later. A load tries the theme names in order, then falls back to a glyph of the
 * core cursor font, which is opened once and shared by the glyph cursors. Failures leave zeros
 * behind, which later calls read as not loaded.
 */
#include "platform/gui/x11/cursors.hpp"

#include <cstring>

namespace platform::gui::x11 {

namespace {

struct Shape {
    std::array<const char*, 3> names; // theme names in order; unused ones null
    uint16_t glyph;                   // in the core cursor font
};

Shape shape_of(Interaction kind) {
    switch (kind) {
    case Interaction::Pointer:
        return {{"pointer", "hand2", "hand1"}, 60};
    case Interaction::Crosshair:
        return {{"crosshair"}, 34};
    case Interaction::Grab:
        return {{"grab", "openhand", "hand1"}, 58};
    case Interaction::Grabbing:
        return {{"grabbing", "closedhand", "fleur"}, 52};
    case Interaction::ResizeHorizontal:
        return {{"ew-resize", "sb_h_double_arrow"}, 108};
    case Interaction::ResizeVertical:
        return {{"ns-resize", "sb_v_double_arrow"}, 116};
    case Interaction::Text:
        return {{"text", "xterm"}, 152};
    case Interaction::None:
        break;
    }
    return {{"default", "left_ptr"}, 68};
}

} // namespace

Cursors::Cursors(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t window, ErrorLog& errors)
    : c_(c), window_(window), errors_(errors) {
    // A null context is tolerated: load then skips the theme names and goes straight to the
    // glyphs.
    if (xcb_cursor_context_new(c_, screen, &context_) < 0)
        context_ = nullptr;
}

Cursors::~Cursors() {
    for (const xcb_cursor_t cursor : loaded_)
        if (cursor)
            xcb_free_cursor(c_, cursor);
    if (font_)
        xcb_close_font(c_, font_);
    if (context_)
        xcb_cursor_context_free(context_);
}

xcb_cursor_t Cursors::load(Interaction kind) {
    xcb_cursor_t& slot = loaded_[static_cast<size_t>(kind)];
    if (slot)
        return slot;
    const Shape shape = shape_of(kind);
    for (const char* name : shape.names) {
        // The result is written into the cache slot inside the condition; a miss stores
        // XCB_CURSOR_NONE, so the slot still reads as empty for the next name.
        if (name && context_ && (slot = xcb_cursor_load_cursor(context_, name)) != XCB_CURSOR_NONE)
            return slot;
    }
    if (!font_) {
        font_ = xcb_generate_id(c_);
        const char* name = "cursor";
        if (!errors_.accepted(
                c_,
                xcb_open_font_checked(c_, font_, static_cast<uint16_t>(std::strlen(name)), name),
                "cursor font")) {
            // Zero makes the next load try the font again and keeps the destructor from closing an
            // id the server refused.
            font_ = 0;
            return 0;
        }
    }
    const xcb_cursor_t glyph = xcb_generate_id(c_);
    if (!errors_.accepted(c_,
                          xcb_create_glyph_cursor_checked(c_, glyph, font_, font_, shape.glyph,
                                                          shape.glyph + 1, 0, 0, 0, 0xffff, 0xffff,
                                                          0xffff),
                          "glyph cursor"))
        return 0;
    slot = glyph;
    return slot;
}

void Cursors::show(Interaction kind) {
    // shown_ starts as None, so without shown_any_ a first request for None would be skipped and
    // its cursor never set.
    if (shown_any_ && kind == shown_)
        return;
    shown_any_ = true;
    shown_ = kind;
    // If loading fails this is 0, the X value for no cursor, and the window uses its parent's.
    const uint32_t cursor = load(kind);
    xcb_change_window_attributes(c_, window_, XCB_CW_CURSOR, &cursor);
}

} // namespace platform::gui::x11
