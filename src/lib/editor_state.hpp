#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace vorlane {

struct EditorWindowSize {
    double width = 1100.0; // logical pixels
    double height = 700.0;
    std::optional<float> system_scale; // as the window last reported it
};

// The editor's window state, kept for it by the plug-in across openings; the plug-in reads no
// field of it. The window thread writes, the host's main thread reads.
class EditorState {
public:
    EditorWindowSize window_size() const;
    void record_window_size(const EditorWindowSize& size);

    float scale_factor() const { return scale_factor_.load(std::memory_order_relaxed); }
    // The user zoom. A factor that is not finite or not above 0 is refused with a log line and
    // the factor kept: false.
    bool set_scale_factor(float factor);

private:
    mutable std::mutex size_lock_;
    EditorWindowSize size_;
    std::atomic<float> scale_factor_{1.0f};
};

std::shared_ptr<EditorState> default_editor_state();

} // namespace vorlane
