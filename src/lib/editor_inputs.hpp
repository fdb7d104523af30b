#pragma once

#include "platform/gui/runtime/any_runtime.hpp"
#include "platform/plugin/param_setting_context.hpp"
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

// Main thread: the editor program of one window over the inputs, editing through the context.
// It comes from the editor application, which sits above this library.
using EditorWindowOpener = std::unique_ptr<platform::gui::AnyRuntime> (*)(
    EditorInputs inputs, std::shared_ptr<platform::plugin::ParamSettingContext> context);

// The instrument's editor as the formats hold it until a window opens.
class SynthEditor final : public platform::plugin::Editor {
public:
    explicit SynthEditor(EditorInputs inputs, EditorWindowOpener open_window = nullptr)
        : inputs_(std::move(inputs)), open_window_(open_window) {}
    const EditorInputs& inputs() const { return inputs_; }

    platform::plugin::EditorGeometry geometry() const override;
    // The persisted zoom becomes the window's scale factor first. Null without an opener.
    std::unique_ptr<platform::gui::AnyRuntime>
    open_window(std::shared_ptr<platform::plugin::ParamSettingContext> context) override;
    platform::plugin::RedrawFlag redraw_flag() const override { return inputs_.redraw_flag; }

private:
    EditorInputs inputs_;
    EditorWindowOpener open_window_;
};

// Main thread, as a window opens: the persisted zoom becomes the window's scale factor when it
// is finite and above 0; anything else is logged and leaves the factor as it is.
void apply_persisted_zoom(EditorState& state, const SynthParams& params);

} // namespace vorlane
