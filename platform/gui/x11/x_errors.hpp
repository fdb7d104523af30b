#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string_view>
#include <utility>
#include <xcb/xcb.h>

namespace platform::gui::x11 {

// Diagnostics of the window shell; may be called from any thread.
using Log = std::function<void(std::string_view)>;

// X errors of our own connection: each (request, error) pair is logged once, then ignored.
// None of them ever reaches the host, whose connection is not ours.
class ErrorLog {
public:
    explicit ErrorLog(Log log) : log_(std::move(log)) {}
    void report(const xcb_generic_error_t& error, std::string_view during = {});
    // Checks a *_checked request; true when the server accepted it.
    bool accepted(xcb_connection_t*, xcb_void_cookie_t, std::string_view what);
    const Log& log() const { return log_; }

private:
    Log log_;
    std::set<std::pair<uint8_t, uint8_t>> seen_;
};

} // namespace platform::gui::x11
