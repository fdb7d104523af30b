#pragma once

#include "tamsel/src/presets/preset_record.hpp"

#include <cstdint>

namespace tamsel {

// A copy of bank row index, 0..85.
PresetRecord factory_preset_record(std::uint8_t index);

// The record with the controller routes added that a factory sound lacks: velocity, mod wheel
// and aftertouch, each into the first free slot while one is left.
PresetRecord with_default_routes(PresetRecord record);
PresetRecord factory_preset_with_default_routes(std::uint8_t index);

} // namespace tamsel
