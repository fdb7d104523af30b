#pragma once

#include "platform/base/result.hpp"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace platform::clipboard {

struct Atoms {
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t multiple = XCB_ATOM_NONE;
    xcb_atom_t timestamp = XCB_ATOM_NONE;
    xcb_atom_t utf8_string = XCB_ATOM_NONE;
    xcb_atom_t text = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_atom_t atom_pair = XCB_ATOM_NONE;
    xcb_atom_t clipboard_manager = XCB_ATOM_NONE;
    xcb_atom_t save_targets = XCB_ATOM_NONE;
    xcb_atom_t transfer = XCB_ATOM_NONE; // our own property for incoming data and timestamps
};

// One xcb connection of our own with an unmapped window that sees its property changes.
// Only xcb is used: X errors arrive as events and are ignored, so none can end the process.
class XConnection {
public:
    static base::Result<std::unique_ptr<XConnection>> open();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* raw() const { return connection_; }
    const Atoms& atoms() const { return atoms_; }
    xcb_window_t window() const { return window_; }
    bool broken() const { return xcb_connection_has_error(connection_) != 0; }
    // The largest property we write in one piece; longer data goes out incrementally.
    std::size_t max_chunk_bytes() const { return max_chunk_bytes_; }

    xcb_window_t selection_owner(xcb_atom_t selection) const;

    // The next event, waiting at most until the deadline; nullptr on timeout or a broken link.
    // Error events (response type 0) are returned like any other; callers skip them.
    std::unique_ptr<xcb_generic_event_t, void (*)(void*)>
    next_event(std::chrono::steady_clock::time_point deadline) const;

private:
    XConnection() = default;

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    Atoms atoms_;
    std::size_t max_chunk_bytes_ = 0;
};

using EventPtr = std::unique_ptr<xcb_generic_event_t, void (*)(void*)>;

// The response type without the bit that marks a sent event.
inline std::uint8_t event_type(const xcb_generic_event_t& event) {
    return event.response_type & 0x7F;
}

// Tells the requestor its conversion is done: `property` holds the data, or None for a refusal.
void notify_requestor(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                      xcb_atom_t property);

} // namespace platform::clipboard
