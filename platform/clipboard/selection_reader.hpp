#pragma once

#include "platform/base/result.hpp"
#include "platform/clipboard/x_connection.hpp"

#include <chrono>
#include <string>

namespace platform::clipboard {

// How long another program may take to answer, and to send each further piece of a long text.
inline constexpr std::chrono::milliseconds owner_patience{2000};

// Asks the owner of the clipboard for its text (UTF-8, else Latin-1 STRING) and returns it as
// UTF-8. Runs on the caller's thread over the caller's connection; every wait is bounded.
base::Result<std::string> request_clipboard_text(const XConnection& x);

} // namespace platform::clipboard
