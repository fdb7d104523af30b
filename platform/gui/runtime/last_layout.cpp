/*
 * Reads the layout check's switch once per process, so later changes to the variable go unseen,
 * and aborts with a report on a stale layout.
 */
#include "platform/gui/runtime/last_layout.hpp"

#include "platform/gui/core/report.hpp"

#include <cstdlib>

namespace platform::gui {

bool layout_checks_requested() {
    static const bool requested = std::getenv("VORLANE_CHECK_LAYOUT") != nullptr;
    return requested;
}

void report_stale_layout() {
    report_line("a tree that hashed as the last one laid out differently: a widget's "
                "hash_layout misses an input of its layout");
    std::abort();
}

} // namespace platform::gui
