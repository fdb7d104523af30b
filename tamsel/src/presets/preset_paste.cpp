#include "tamsel/src/presets/preset_paste.hpp"

#include "platform/clipboard/clipboard.hpp"

namespace tamsel {

PresetResult<PresetRecord> paste_preset_text() {
    auto text = platform::clipboard::read_text_from_clipboard();
    if (!text) {
        return PresetResult<PresetRecord>::failure(text.error());
    }
    return read_preset_text(text.value());
}

} // namespace tamsel
