/*
 * Wraps one xcb connection together with the hidden window and the atoms that clipboard transfers
 * need. open connects, resolves the atoms, creates the window and derives the chunk size; a
 * failure at any step returns a message, and the half-built object's destructor closes the
 * connection. Afterwards selection_owner makes a round trip to the server, while next_event waits
 * for input up to a deadline. Neither next_event nor notify_requestor flushes, so callers must
 * send their queued requests before they wait for an answer.
 */
#include "platform/clipboard/x_connection.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <utility>

namespace platform::clipboard {

namespace {

// Caps a single property write even where the server would accept larger requests.
constexpr std::size_t largest_chunk = 256 * 1024;

// A missing or empty DISPLAY is reported whatever the code, since the other messages quote its
// value.
std::string describe_connect_failure(int code) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return "DISPLAY is not set";
    const std::string where = std::string("\"") + display + "\"";
    switch (code) {
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "cannot parse the display name " + where;
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "no such screen on X display " + where;
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return "out of memory connecting to " + where;
    default:
        return "cannot connect to the X server at " + where;
    }
}

// Counts the number down while stepping through the screens: for 1, the first step lowers it to 0
// and the second screen is returned. A number that is negative or too high yields nullptr.
xcb_screen_t* screen_of(xcb_connection_t* connection, int number) {
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; it.rem > 0; --number, xcb_screen_next(&it)) {
        if (number == 0)
            return it.data;
    }
    return nullptr;
}

} // namespace

base::Result<std::unique_ptr<XConnection>> XConnection::open() {
    using R = base::Result<std::unique_ptr<XConnection>>;
    int screen_number = 0;
    std::unique_ptr<XConnection> x(new XConnection);
    x->connection_ = xcb_connect(nullptr, &screen_number);
    // xcb_connect returns an object even on failure, so the error state has to be asked for, and
    // that object still needs the disconnect in the destructor.
    if (const int code = xcb_connection_has_error(x->connection_); code != 0) {
        return R::failure(describe_connect_failure(code));
    }
    xcb_screen_t* screen = screen_of(x->connection_, screen_number);
    if (screen == nullptr)
        return R::failure(describe_connect_failure(XCB_CONN_CLOSED_INVALID_SCREEN));

    const std::array<std::pair<xcb_atom_t*, const char*>, 11> names{{
        {&x->atoms_.clipboard, "CLIPBOARD"},
        {&x->atoms_.targets, "TARGETS"},
        {&x->atoms_.multiple, "MULTIPLE"},
        {&x->atoms_.timestamp, "TIMESTAMP"},
        {&x->atoms_.utf8_string, "UTF8_STRING"},
        {&x->atoms_.text, "TEXT"},
        {&x->atoms_.incr, "INCR"},
        {&x->atoms_.atom_pair, "ATOM_PAIR"},
        {&x->atoms_.clipboard_manager, "CLIPBOARD_MANAGER"},
        {&x->atoms_.save_targets, "SAVE_TARGETS"},
        {&x->atoms_.transfer, "VORLANE_CLIPBOARD"},
    }};
    // All requests are queued before the first reply is awaited, so naming the atoms costs about
    // one round trip and not eleven.
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        cookies[i] = xcb_intern_atom(x->connection_, 0,
                                     static_cast<std::uint16_t>(std::strlen(names[i].second)),
                                     names[i].second);
    }
    bool interned = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The loop goes on after a failure so that each reply is still collected and freed.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x->connection_, cookies[i], nullptr);
        interned = interned && reply != nullptr;
        if (reply != nullptr)
            *names[i].first = reply->atom;
        std::free(reply);
    }
    if (!interned)
        return R::failure("the X server refused to name the clipboard atoms");

    x->window_ = xcb_generate_id(x->connection_);
    // Property events on our own window are essential: they announce the pieces of a long text and
    // carry the server time used to claim the clipboard.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_generic_error_t* error = xcb_request_check(
        x->connection_,
        xcb_create_window_checked(x->connection_, 0, x->window_, screen->root, 0, 0, 1, 1, 0,
                                  XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                                  XCB_CW_EVENT_MASK, &events));
    if (error != nullptr) {
        std::free(error);
        // The window was never created, so the destructor must not try to destroy it.
        x->window_ = XCB_WINDOW_NONE;
        return R::failure("the X server refused a clipboard window");
    }
    // The length is in 4-byte units; keep room for the request header.
    const std::size_t max_request = std::size_t{xcb_get_maximum_request_length(x->connection_)} * 4;
    // A limit of 65535 units is 262140 bytes and leaves chunks of 261116; a limit of 16777212
    // bytes is cut to 262144. The halving keeps the subtraction from wrapping around when the
    // limit is 1024 bytes or less.
    x->max_chunk_bytes_ =
        std::min(largest_chunk, max_request > 1024 ? max_request - 1024 : max_request / 2);
    return R::success(std::move(x));
}

XConnection::~XConnection() {
    if (window_ != XCB_WINDOW_NONE && !broken()) {
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }
    xcb_disconnect(connection_);
}

// A failed request also gives XCB_WINDOW_NONE, so a caller that must tell it from an unowned
// selection has to check broken() as well. Waiting for the reply also sends the requests queued
// before it.
xcb_window_t XConnection::selection_owner(xcb_atom_t selection) const {
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection), nullptr);
    const xcb_window_t owner = reply != nullptr ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return owner;
}

EventPtr XConnection::next_event(std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
        // Tried before the connection and the deadline are checked, so an event that has already
        // arrived is delivered even if time is up or the connection has just failed.
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            return EventPtr(event, std::free);
        if (broken())
            return EventPtr(nullptr, std::free);
        // Rounded up, so 0.3 ms left still sleeps for 1 ms and does not count as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return EventPtr(nullptr, std::free);
        // One sleep lasts a second at most; the loop then looks at the queue, the connection and
        // the remaining time again, which also covers a poll that was interrupted.
        pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 1000)));
    }
}

// Repeats the request's own time, selection and target so that the requestor can match the answer
// to its question. The property names where the data is, or is None for a refusal.
void notify_requestor(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                      xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client has selected.
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
}

} // namespace platform::clipboard
