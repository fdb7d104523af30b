#pragma once

#include "platform/gui/x11/embedded_window.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace platform::gui::x11 {

// The host's callbacks as the window thread reaches them. A window thread left to finish on its
// own after a close that missed its limit may outlive whatever they point at, so the host thread
// cuts them off first: from then on none of them runs.
class HostCalls {
public:
    explicit HostCalls(EmbeddedWindow::HostLink link) : link_(std::move(link)) {}

    // Window thread; each does nothing once cut off (a resize then counts as refused).
    bool request_resize(uint32_t width, uint32_t height);
    void edits_pending();
    void connection_lost();

    // Host thread. Waits at most `limit` for a call in progress; false when one still runs then
    // (it may finish; no other starts).
    bool cut_off(std::chrono::milliseconds limit);

private:
    std::timed_mutex mutex_; // held for the length of each call
    std::atomic<bool> cut_{false};
    EmbeddedWindow::HostLink link_;
};

} // namespace platform::gui::x11
