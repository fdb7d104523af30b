#include "platform/gui/runtime/runtime.hpp"

#include <atomic>
#include <cstdio>

namespace platform::gui {

void log_rebuild_overflow() {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        std::fputs("[gui] dropped widgets kept publishing after 4 rebuild rounds\n", stderr);
}

} // namespace platform::gui
