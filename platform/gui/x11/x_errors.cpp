/*
 * Logs X errors, once for each pair of major request code and error code, so a repeating failure
 * cannot flood the log.
 */
#include "platform/gui/x11/x_errors.hpp"

#include <cstdlib>
#include <string>

namespace platform::gui::x11 {

void ErrorLog::report(const xcb_generic_error_t& error, std::string_view during) {
    if (!seen_.insert({error.major_code, error.error_code}).second)
        return;
    std::string line = "X error " + std::to_string(error.error_code) + " on request " +
                       std::to_string(error.major_code) + "." + std::to_string(error.minor_code);
    if (!during.empty())
        line += " (" + std::string(during) + ")";
    log_(line + "; ignored");
}

// Waits for the server's verdict, so the cookie must come from a _checked request; the error is
// ours to free.
bool ErrorLog::accepted(xcb_connection_t* c, xcb_void_cookie_t cookie, std::string_view what) {
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    if (!error)
        return true;
    report(*error, what);
    std::free(error);
    return false;
}

} // namespace platform::gui::x11
