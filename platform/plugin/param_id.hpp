#pragma once

#include <cstdint>
#include <string_view>

namespace platform::plugin {

// A host's numeric id of a parameter: FNV-1a of its text id, folded to 31 bits because VST3
// reserves the top bit. Fixed forever, so saved projects and automation keep their targets.
std::uint32_t param_id_of_text(std::string_view text_id);

} // namespace platform::plugin
