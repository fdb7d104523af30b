/*
 * Connects memos to the drawing checks: it passes on whether those are requested, and reports and
 * aborts when a kept subtree proves stale.
 */
#include "platform/gui/widgets/memo.hpp"

#include "platform/gui/core/report.hpp"
#include "platform/gui/render/renderer.hpp"

#include <cstdlib>

namespace platform::gui {

bool memo_checks_requested() {
    return drawing_checks_requested();
}

void report_stale_memo() {
    report_line("a memo kept a subtree that the builder would have built otherwise: its key "
                "misses an input of the builder, or a state its layout folds changed unseen");
    std::abort();
}

} // namespace platform::gui
