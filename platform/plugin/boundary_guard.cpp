#include "platform/plugin/boundary_guard.hpp"

#include "platform/plugin/logger.hpp"

#include <string>

namespace platform::plugin {

void log_boundary_failure(std::string_view call, const char* what) noexcept {
    // Out of memory, the line itself may fail; the host still gets its answer.
    try {
        log(LogLevel::Error, "platform::plugin",
            std::string(call) + " failed: " + (what != nullptr ? what : ""));
    } catch (...) {
    }
}

} // namespace platform::plugin
