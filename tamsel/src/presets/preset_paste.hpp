#pragma once

#include "tamsel/src/presets/preset_text_reader.hpp"

namespace tamsel {

// Editor thread: the clipboard's preset text as a record, or the clipboard's or the reader's
// error message. Changes nothing.
platform::base::Result<PresetRecord> paste_preset_text();

} // namespace tamsel
