/*
 * Captures the current values, renders them as preset text and returns the clipboard copy's result
 * to the caller as it is.
 */
#include "src/presets/write_preset_text.hpp"

#include "platform/clipboard/clipboard.hpp"
#include "src/presets/capture_preset.hpp"
#include "tamsel/src/presets/preset_text_writer.hpp"

namespace vorlane {

platform::base::Result<> write_preset_text(const SynthParams& params) {
    return platform::clipboard::copy_text_to_clipboard(
        tamsel::preset_record_text(capture_preset_record(params)));
}

} // namespace vorlane
