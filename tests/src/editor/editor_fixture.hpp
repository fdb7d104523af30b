#pragma once

#include "platform/gui/core/clock.hpp"
#include "src/editor/editor_update.hpp"
#include "src/lib/synth_plugin.hpp"
#include "tamsel/src/computer_keyboard/queued_note.hpp"
#include "tests/support/recording_param_context.hpp"

#include <memory>
#include <mutex>
#include <vector>

namespace vorlane::testing {

// One instance and one open editor over it, with a recording context and a fake clock.
struct EditorFixture {
    explicit EditorFixture(platform::plugin::EditorApi api = platform::plugin::EditorApi::Clap,
                           PresetTransfer presets = {})
        : context(std::make_shared<RecordingParamContext>(api)),
          gui(create_editor_state(editor_inputs_of(*plugin), context, clock, presets)) {}

    SynthParams& params() { return *plugin->params; }
    void send(EditorMessage m) { update_editor(gui, m); }
    void send_link(EditorLinkMessage m) { send(wrap_as_link(std::move(m))); }

    // Everything pushed into the note queue so far, taken out of it.
    std::vector<tamsel::QueuedNote> take_notes() {
        const std::lock_guard guard(plugin->editor_channels.editor_to_audio.note_queue->lock);
        std::vector<tamsel::QueuedNote> notes;
        for (const std::uint64_t word :
             plugin->editor_channels.editor_to_audio.note_queue->entries) {
            notes.push_back(tamsel::unpack_queued_note(word));
        }
        plugin->editor_channels.editor_to_audio.note_queue->entries.clear();
        return notes;
    }

    std::unique_ptr<SynthPlugin> plugin = build_synth_plugin();
    platform::gui::FakeClock clock;
    std::shared_ptr<RecordingParamContext> context;
    VorlaneGui gui;
};

} // namespace vorlane::testing
