/*
 * Guards the window state between two threads: the size by a lock, the zoom by an atomic.
 */
#include "src/lib/editor_state.hpp"

#include "platform/plugin/logger.hpp"
#include "platform/plugin/number_text.hpp"

#include <cmath>

namespace vorlane {

// Returns a copy made under the lock, so width, height and system scale come from the same report.
EditorWindowSize EditorState::window_size() const {
    const std::lock_guard guard(size_lock_);
    return size_;
}

void EditorState::record_window_size(const EditorWindowSize& size) {
    const std::lock_guard guard(size_lock_);
    size_ = size;
}

bool EditorState::set_scale_factor(float factor) {
    // Infinity passes a test for above 0, hence the separate finite test; 0, -1 and NaN are
    // refused too.
    if (!std::isfinite(factor) || !(factor > 0.0f)) {
        const std::string text =
            std::isfinite(factor) ? platform::plugin::shortest_float_text(factor) : "not finite";
        platform::plugin::log(platform::plugin::LogLevel::Warn, "vorlane::editor",
                              "zoom refused: " + text);
        return false;
    }
    scale_factor_.store(factor, std::memory_order_relaxed);
    return true;
}

std::shared_ptr<EditorState> default_editor_state() {
    return std::make_shared<EditorState>();
}

} // namespace vorlane
