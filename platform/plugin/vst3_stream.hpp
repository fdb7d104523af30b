#pragma once

#include "platform/plugin/vst3/bstream.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace platform::plugin {

// Everything up to the stream's end; a stream may hand over any number of bytes per read.
// Nothing for a null stream or a failed read.
std::optional<std::string> read_vst3_stream(vst3::IBStream* stream);

// False for a null stream, or when the stream stops taking bytes.
bool write_vst3_stream(vst3::IBStream* stream, std::string_view bytes);

} // namespace platform::plugin
