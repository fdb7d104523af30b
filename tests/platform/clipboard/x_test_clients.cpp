/*
 * Implements the X clients that stand in for other desktop programs, each with its own connection
 * and a tiny window to receive answers. Most queries wait for a server reply, which also
 * guarantees that earlier requests on that connection have been processed. The manager handles its
 * events on a separate thread and leaves the actual copying and serving to xclip.
 */
#include "tests/platform/clipboard/x_test_clients.hpp"

#include "platform/clipboard/x_connection.hpp"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace vorlane::testing {

namespace {

// The result points into the connection's setup data, so it is valid only while the connection is
// open and must not be freed.
xcb_screen_t* first_screen(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

} // namespace

// The initialisers rely on `connection_` being declared before `window_`, because the window id is
// drawn from the connection.
TestClient::TestClient()
    : connection_(xcb_connect(nullptr, nullptr)), window_(xcb_generate_id(connection_)) {
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, 0, window_, first_screen(connection_)->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_flush(connection_);
}

TestClient::~TestClient() {
    xcb_disconnect(connection_);
}

// The 0 asks the server to create a name it does not know yet, so None comes back only when the
// request itself fails.
xcb_atom_t TestClient::atom(const char* name) const {
    auto* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_window_t TestClient::owner(const char* selection) const {
    auto* reply = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom(selection)), nullptr);
    const xcb_window_t owner = reply != nullptr ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return owner;
}

bool TestClient::await_owner_other_than(const char* selection, xcb_window_t other) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const xcb_window_t now = owner(selection);
        // None does not count as a change: the clipboard may be without an owner for a moment
        // between two programs.
        if (now != XCB_WINDOW_NONE && now != other)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool TestClient::convert_clipboard(xcb_atom_t target, xcb_atom_t property) const {
    xcb_convert_selection(connection_, window_, atom("CLIPBOARD"), target, property,
                          XCB_CURRENT_TIME);
    xcb_flush(connection_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // The short poll lets the loop check its deadline even when no event arrives.
        pollfd watched{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&watched, 1, 20);
        // Empties the whole queue, because xcb may have read several events at once and the poll
        // would not report those already in memory.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const auto notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            std::free(event);
            // An owner answers through SendEvent, which sets the top bit of the type: 0x9F masked
            // with 0x7F gives 31, a selection notify. Property changes on our window also arrive
            // here and are skipped.
            if ((notify.response_type & 0x7F) == XCB_SELECTION_NOTIFY)
                return notify.property == property;
        }
    }
    return false;
}

std::string TestClient::property_bytes(xcb_atom_t property) const {
    // The length counts 4-byte units, so up to 4 MiB are read. The property is not deleted, and a
    // missing one gives an empty string.
    auto* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 20),
        nullptr);
    if (reply == nullptr)
        return {};
    std::string bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return bytes;
}

std::vector<xcb_atom_t> TestClient::property_atoms(xcb_atom_t property) const {
    const std::string bytes = property_bytes(property);
    // Twelve bytes give three atoms. Copying them avoids reading atoms through a pointer into a
    // character buffer.
    std::vector<xcb_atom_t> atoms(bytes.size() / sizeof(xcb_atom_t));
    std::memcpy(atoms.data(), bytes.data(), atoms.size() * sizeof(xcb_atom_t));
    return atoms;
}

SilentOwner::SilentOwner() {
    xcb_set_selection_owner(raw(), window(), atom("CLIPBOARD"), XCB_CURRENT_TIME);
    owner("CLIPBOARD"); // a round trip: the server has made us the owner before anyone asks
}

TestClipboardManager::TestClipboardManager(bool answers) : answers_(answers) {
    xcb_set_selection_owner(raw(), window(), atom("CLIPBOARD_MANAGER"), XCB_CURRENT_TIME);
    owner("CLIPBOARD_MANAGER");
    // Started last, when the selection is owned and the members the thread uses are initialised.
    thread_ = std::thread([this] { run(); });
}

// The loop sees the flag after at most one 20 ms poll, or once a running save ends. The join must
// come before the base destructor closes the connection the thread uses.
TestClipboardManager::~TestClipboardManager() {
    stop_ = true;
    thread_.join();
}

std::string TestClipboardManager::saved_text() const {
    const std::lock_guard lock(mutex_);
    return saved_;
}

void TestClipboardManager::run() {
    const xcb_atom_t save_targets = atom("SAVE_TARGETS");
    while (!stop_) {
        pollfd watched{xcb_get_file_descriptor(raw()), POLLIN, 0};
        ::poll(&watched, 1, 20);
        while (xcb_generic_event_t* event = xcb_poll_for_event(raw())) {
            const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
            // The type is tested first, since `target` has a meaning only in a selection request.
            if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST &&
                request->target == save_targets) {
                // Counted before the answer is decided, so a silent manager records the request
                // too.
                ++save_requests_;
                if (answers_)
                    save(*request);
            }
            std::free(event);
        }
    }
}

void TestClipboardManager::save(const xcb_selection_request_event_t& request) {
    // The text comes from the current clipboard owner, which therefore has to keep serving while
    // it waits for our answer.
    const ProcessOutput copied =
        run_process({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"});
    std::string error;
    Launch serve{{"xclip", "-i", "-selection", "clipboard", "-quiet"}, copied.out, false, true, -1};
    {
        // The test thread may call `saved_text` while this one writes.
        const std::lock_guard lock(mutex_);
        saved_ = copied.out;
        server_ = ChildProcess::start(serve, &error);
    }
    // Like a real manager, it owns the clipboard before it reports the text saved.
    await_owner_other_than("CLIPBOARD", request.requestor);
    platform::clipboard::notify_requestor(raw(), request, request.property);
    xcb_flush(raw());
}

void send_selection_request(const TestClient& client, xcb_window_t owner, xcb_window_t requestor,
                            xcb_atom_t target, xcb_atom_t property) {
    xcb_selection_request_event_t request{};
    request.response_type = XCB_SELECTION_REQUEST;
    request.time = XCB_CURRENT_TIME;
    request.owner = owner;
    request.requestor = requestor;
    request.selection = client.atom("CLIPBOARD");
    request.target = target;
    request.property = property;
    // With an empty event mask the server delivers the event to the client that created the
    // `owner` window, whatever that client selected. The request's fields are not checked against
    // the sender.
    xcb_send_event(client.raw(), 0, owner, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(client.raw());
}

} // namespace vorlane::testing
