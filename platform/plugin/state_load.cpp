#include "platform/plugin/state_load.hpp"

#include "platform/plugin/logger.hpp"
#include "platform/plugin/state_document.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace platform::plugin {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

struct ReadState {
    std::string bytes;
    std::optional<std::string> error;
};

ReadState read_all(const StateRead& read) {
    ReadState state;
    std::array<char, kChunk> chunk{};
    for (;;) {
        // One byte past the limit tells a state of exactly the limit from a larger one.
        const std::size_t room = std::min(chunk.size(), kMaxStateBytes + 1 - state.bytes.size());
        const std::int64_t n = read(chunk.data(), room);
        if (n < 0 || static_cast<std::uint64_t>(n) > room) {
            state.error = "the host's stream failed";
            return state;
        }
        if (n == 0) {
            return state;
        }
        state.bytes.append(chunk.data(), static_cast<std::size_t>(n));
        if (state.bytes.size() > kMaxStateBytes) {
            state.error = "larger than " + std::to_string(kMaxStateBytes >> 20) + " MiB";
            return state;
        }
    }
}

std::vector<std::uint64_t> value_keys(const ParamList& params) {
    std::vector<std::uint64_t> keys;
    keys.reserve(params.size());
    for (const ParamListEntry& entry : params) {
        keys.push_back(entry.param.value_key());
    }
    return keys;
}

} // namespace

StateLoad load_state_from(ParamRecord& record, const ParamList& params, const StateRead& read) {
    ReadState state = read_all(read);
    if (!state.error) {
        const std::vector<std::uint64_t> before = value_keys(params);
        state.error = load_state(record, state.bytes);
        if (!state.error) {
            return value_keys(params) == before ? StateLoad::Unchanged : StateLoad::ValuesChanged;
        }
    }
    log(LogLevel::Error, "platform::plugin", "state refused: " + *state.error);
    return StateLoad::Refused;
}

} // namespace platform::plugin
