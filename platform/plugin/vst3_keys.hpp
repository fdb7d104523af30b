#pragma once

#include "platform/gui/event/keyboard.hpp"

#include <cstdint>

namespace platform::plugin {

// A key a VST3 host forwards (character, virtual code, modifiers) as the toolkit's key event.
// The physical key is unknown: hosts give only what it types.
gui::keyboard::Event vst3_key_event(bool pressed, char16_t character, std::int16_t key_code,
                                    std::int16_t modifiers);

} // namespace platform::plugin
