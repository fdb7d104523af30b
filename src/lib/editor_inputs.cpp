/*
 * Prepares what a window opens with: its size, its zoom and its own copy of the shared handles.
 */
#include "src/lib/editor_inputs.hpp"

#include <cmath>

namespace vorlane {

void apply_persisted_zoom(EditorState& state, const SynthParams& params) {
    state.set_scale_factor(params.zoom->load(std::memory_order_relaxed));
}

// Applies the same test as set_scale_factor but stores nothing: a persisted 1.5 is reported as
// 1.5, while 0 or NaN falls back to the factor already held.
platform::plugin::EditorGeometry SynthEditor::geometry() const {
    const EditorWindowSize size = inputs_.editor_state->window_size();
    const float zoom = inputs_.params->zoom->load(std::memory_order_relaxed);
    // The persisted zoom is what the next window opens at, when it is usable.
    const float factor =
        std::isfinite(zoom) && zoom > 0.0f ? zoom : inputs_.editor_state->scale_factor();
    return {size.width, size.height, factor};
}

std::unique_ptr<platform::gui::AnyRuntime>
SynthEditor::open_window(std::shared_ptr<platform::plugin::ParamSettingContext> context) {
    if (open_window_ == nullptr) {
        return nullptr;
    }
    // Comes before the opener, so the new window finds the zoom already in the state.
    apply_persisted_zoom(*inputs_.editor_state, *inputs_.params);
    return open_window_(inputs_, std::move(context));
}

} // namespace vorlane
