#pragma once

#include "platform/plugin/plugin.hpp"
#include "src/lib/editor_state.hpp"
#include "src/lib/mod_values.hpp"
#include "src/lib/note_queue.hpp"
#include "tamsel/src/osc_buffer/osc_buffer.hpp"
#include "tamsel/src/string_snapshot/string_snapshot.hpp"

#include <memory>

namespace vorlane {

// What the audio thread publishes for the editor windows to draw. One writer; the window thread
// reads with relaxed loads and no lock, so a frame may mix two blocks.
struct AudioToEditor {
    std::shared_ptr<tamsel::OscBuffer> osc_buffer;           // every output sample
    std::shared_ptr<tamsel::StringSnapshot> string_snapshot; // once per block
    std::shared_ptr<ModValues> source_values;                // once per block
    std::shared_ptr<ModValues> target_values;                // once per block
    // Raised after every block; the window takes it down on its next frame tick.
    platform::plugin::RedrawFlag redraw_flag;
};

// What the editor windows hand the audio thread.
struct EditorToAudio {
    // The keyboards' notes. Its lit-keys mask is the one part that goes the other way: the audio
    // thread lights the sounding keys for the on-screen keyboard.
    std::shared_ptr<NoteQueue> note_queue;
};

// The records an instance shares with its editor windows, by the way their contents travel.
// Built once with the instance; each window gets clones of the handles, so one closed and opened
// again finds the same records.
struct EditorChannels {
    AudioToEditor audio_to_editor;
    EditorToAudio editor_to_audio;
    // Not the audio thread's: the window size and zoom kept across openings, written by the
    // window thread and read by the host's main thread, which sets the persisted zoom in it as a
    // window opens.
    std::shared_ptr<EditorState> editor_state;
};

// Main thread, once per instance: every record at its initial value, the redraw flag raised.
EditorChannels new_editor_channels();

} // namespace vorlane
