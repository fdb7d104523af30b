#pragma once

#include "tests/support/child_process.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace vorlane::testing {

// Small X clients that play the other programs on a desktop. Each has its own connection.
class TestClient {
public:
    TestClient();
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    xcb_connection_t* raw() const { return connection_; }
    xcb_window_t window() const { return window_; }
    xcb_atom_t atom(const char* name) const;
    xcb_window_t owner(const char* selection) const;
    // Waits until the selection has an owner other than `other`; false after a few seconds.
    bool await_owner_other_than(const char* selection, xcb_window_t other) const;
    // Asks the clipboard's owner for `target` into `property` of our window; true if it answered
    // with the property, false on a refusal or no answer within a few seconds.
    bool convert_clipboard(xcb_atom_t target, xcb_atom_t property) const;
    std::string property_bytes(xcb_atom_t property) const;
    std::vector<xcb_atom_t> property_atoms(xcb_atom_t property) const;

private:
    xcb_connection_t* connection_;
    xcb_window_t window_;
};

// Takes the clipboard and never reads its events, like a program that hangs.
class SilentOwner : public TestClient {
public:
    SilentOwner();
};

// Owns CLIPBOARD_MANAGER. Asked to save targets, it copies the clipboard's text with xclip,
// answers the owner and serves the text itself through xclip; a silent one never answers.
class TestClipboardManager : public TestClient {
public:
    explicit TestClipboardManager(bool answers);
    ~TestClipboardManager();

    std::string saved_text() const;
    int save_requests() const { return save_requests_.load(); }

private:
    void run();
    void save(const xcb_selection_request_event_t& request);

    const bool answers_;
    std::atomic<bool> stop_{false};
    std::atomic<int> save_requests_{0};
    mutable std::mutex mutex_;
    std::string saved_;
    std::unique_ptr<ChildProcess> server_;
    std::thread thread_;
};

// Sends the clipboard's owner a selection request, as any client may, on behalf of `requestor`.
void send_selection_request(const TestClient& client, xcb_window_t owner, xcb_window_t requestor,
                            xcb_atom_t target, xcb_atom_t property);

} // namespace vorlane::testing
