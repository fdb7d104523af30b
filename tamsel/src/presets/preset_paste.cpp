/*
 * Hands the clipboard's text to the preset reader; a clipboard error is returned before anything
 * is parsed.
 */
#include "tamsel/src/presets/preset_paste.hpp"

#include "platform/clipboard/clipboard.hpp"

namespace tamsel {

platform::base::Result<PresetRecord> paste_preset_text() {
    auto text = platform::clipboard::read_text_from_clipboard();
    if (!text) {
        return platform::base::Result<PresetRecord>::failure(text.error());
    }
    return read_preset_text(text.value());
}

} // namespace tamsel
