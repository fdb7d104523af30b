#pragma once

#include "platform/plugin/state_load.hpp"
#include "platform/plugin/vst3/bstream.hpp"

#include <string_view>

namespace platform::plugin {

// The stream as the state loader reads it (the stream must outlive the reader); a stream may
// hand over any number of bytes per read. A null stream fails at once.
StateRead vst3_stream_reader(vst3::IBStream* stream);

// False for a null stream, or when the stream stops taking bytes.
bool write_vst3_stream(vst3::IBStream* stream, std::string_view bytes);

} // namespace platform::plugin
