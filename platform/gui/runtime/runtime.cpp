#include "platform/gui/runtime/runtime.hpp"

#include <atomic>
#include <cstdio>

namespace platform::gui {

void log_rebuild_overflow() {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        std::fputs("[gui] dropped widgets kept publishing after 4 rebuild rounds\n", stderr);
}

void draw_overlay_group(Renderer& r, NodeId index, FunctionRef<void()> draw) {
    // Overlay groups live apart from element ids, which count up from 1.
    r.begin_group((NodeId{1} << 63) | index);
    draw();
    r.end_group();
}

}  // namespace platform::gui
