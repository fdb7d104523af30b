#pragma once

#include "platform/clipboard/x_connection.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform::clipboard {

// Answers other programs' requests for the text we own on the clipboard: TARGETS, TIMESTAMP,
// MULTIPLE, UTF8_STRING, TEXT and STRING, long texts incrementally (INCR).
// Not thread safe: the serving thread alone calls it, with its own connection.
class SelectionServer {
public:
    using Clock = std::chrono::steady_clock;

    explicit SelectionServer(const XConnection& x) : x_(x) {}

    // After the server confirmed our window as the clipboard's owner since `time`.
    void own(std::shared_ptr<const std::string> text, xcb_timestamp_t time);
    bool owns() const { return text_ != nullptr; }
    xcb_timestamp_t owned_since() const { return owned_since_; }

    // Selection requests, selection clears and the property deletions that pace long texts.
    void handle(const xcb_generic_event_t& event);

    // Drops transfers whose requestor went quiet (closed or crashed) so their text is freed.
    void drop_stalled_transfers(Clock::time_point now);
    bool transferring() const { return !transfers_.empty(); }

private:
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::shared_ptr<const std::string> data;
        std::size_t sent;
        Clock::time_point last_activity;
    };

    void answer_request(const xcb_selection_request_event_t& request);
    bool answer_multiple(xcb_window_t requestor, xcb_atom_t property);
    bool answer_target(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    void send_text(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                   std::shared_ptr<const std::string> data);
    bool send_next_piece(Transfer& transfer); // true once the closing empty piece is out
    void stop_watching(xcb_window_t requestor);

    const XConnection& x_;
    std::shared_ptr<const std::string> text_;
    xcb_timestamp_t owned_since_ = XCB_CURRENT_TIME;
    std::vector<Transfer> transfers_;
};

} // namespace platform::clipboard
