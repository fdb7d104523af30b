#pragma once

#include "platform/plugin/plugin.hpp"
#include "src/lib/editor_state.hpp"
#include "src/lib/mod_values.hpp"
#include "src/lib/note_queue.hpp"
#include "src/params/synth_params.hpp"
#include "tamsel/src/osc_buffer/osc_buffer.hpp"
#include "tamsel/src/string_snapshot/string_snapshot.hpp"

#include <memory>

namespace vorlane {

// What every editor window of an instance is created from: clones of the instance's shared
// handles, so a window closed and opened again finds the same records.
struct EditorInputs {
    std::shared_ptr<SynthParams> params;
    std::shared_ptr<NoteQueue> note_queue;
    std::shared_ptr<tamsel::OscBuffer> scope;
    std::shared_ptr<tamsel::StringSnapshot> snapshot;
    std::shared_ptr<const ModValues> source_values;
    std::shared_ptr<const ModValues> target_values;
    std::shared_ptr<EditorState> editor_state;
    platform::plugin::RedrawFlag redraw_flag;
};

// The instrument's editor as the formats hold it until a window opens.
class SynthEditor final : public platform::plugin::Editor {
public:
    explicit SynthEditor(EditorInputs inputs) : inputs_(std::move(inputs)) {}
    const EditorInputs& inputs() const { return inputs_; }

private:
    EditorInputs inputs_;
};

// Main thread, as a window opens: the persisted zoom becomes the window's scale factor when it
// is finite and above 0; anything else is logged and leaves the factor as it is.
void apply_persisted_zoom(EditorState& state, const SynthParams& params);

} // namespace vorlane
