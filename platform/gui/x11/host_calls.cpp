/*
 * Runs the host's callbacks under one mutex that cut_off also takes, so a successful cut-off means
 * none is running and none will start.
 */
#include "platform/gui/x11/host_calls.hpp"

namespace platform::gui::x11 {

bool HostCalls::request_resize(uint32_t width, uint32_t height) {
    const std::lock_guard lock(mutex_);
    return !cut_ && link_.request_resize && link_.request_resize(width, height);
}

void HostCalls::edits_pending() {
    const std::lock_guard lock(mutex_);
    if (!cut_ && link_.edits_pending)
        link_.edits_pending();
}

void HostCalls::connection_lost() {
    const std::lock_guard lock(mutex_);
    if (!cut_ && link_.connection_lost)
        link_.connection_lost();
}

bool HostCalls::cut_off(std::chrono::milliseconds limit) {
    // Set before the lock is tried, so a call that gets the mutex after a timeout still sees it
    // and does nothing.
    cut_ = true;
    std::unique_lock lock(mutex_, std::defer_lock);
    if (!lock.try_lock_for(limit))
        return false;
    link_ = {}; // what the callbacks hold goes with them, here
    return true;
}

} // namespace platform::gui::x11
