#include "src/lib/editor_inputs.hpp"

namespace vorlane {

void apply_persisted_zoom(EditorState& state, const SynthParams& params) {
    state.set_scale_factor(params.zoom->load(std::memory_order_relaxed));
}

} // namespace vorlane
