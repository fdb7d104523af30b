/*
 * Allocates the records that the audio thread and the editor windows share, and sorts their
 * handles by direction.
 */
#include "src/lib/editor_channels.hpp"

#include "src/lib/mod_routes.hpp"

namespace vorlane {

EditorChannels new_editor_channels() {
    auto editor_state = default_editor_state();
    // Starts raised, so the first window has a reason to draw even before a block has been
    // processed.
    auto redraw_flag = std::make_shared<std::atomic<bool>>(true);
    auto note_queue = new_note_queue();
    return {
        .audio_to_editor =
            {
                .osc_buffer = tamsel::new_osc_buffer(),
                .string_snapshot = tamsel::new_string_snapshot(),
                .source_values = new_mod_values(kSourceCount),
                .target_values = new_mod_values(kTargetSlots),
                .redraw_flag = std::move(redraw_flag),
            },
        .editor_to_audio = {.note_queue = std::move(note_queue)},
        .editor_state = std::move(editor_state),
    };
}

} // namespace vorlane
