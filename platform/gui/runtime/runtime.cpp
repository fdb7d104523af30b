/*
 * Reports the rebuild overflow once per process: the atomic exchange lets a single caller through,
 * whatever the thread.
 */
#include "platform/gui/runtime/runtime.hpp"

#include "platform/gui/core/report.hpp"

#include <atomic>

namespace platform::gui {

void log_rebuild_overflow() {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        report_line("dropped widgets kept publishing after 4 rebuild rounds");
}

} // namespace platform::gui
