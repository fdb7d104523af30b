#pragma once

#include "platform/plugin/param_record.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform::plugin {

// Larger states are refused: nothing this framework saves comes near it, and a host must not be
// made to hold and parse an arbitrary amount on its main thread.
inline constexpr std::size_t kMaxStateBytes = std::size_t{16} << 20;

// A host's stream: reads up to `capacity` bytes into `buffer` and gives how many it read, 0 at
// the end or a negative number when the stream failed.
using StateRead = std::function<std::int64_t(char* buffer, std::size_t capacity)>;

enum class StateLoad : std::uint8_t { Refused, Unchanged, ValuesChanged };

// Main thread. Reads the whole state (a larger one than kMaxStateBytes is refused once that much
// was read), loads it and tells whether any value in `params` changed. A refused state changes
// nothing and is logged.
StateLoad load_state_from(ParamRecord& record, const ParamList& params, const StateRead& read);

} // namespace platform::plugin
