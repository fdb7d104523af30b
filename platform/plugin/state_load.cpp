/*
 * Loads a state from a host's stream and reports whether it changed parameter values. The stream
 * is first read to its end into memory, then passed to load_state, with a key per parameter taken
 * before and after to compare. Failures of either stage go through refused(), which logs the
 * reason.
 */
#include "platform/plugin/state_load.hpp"

#include "platform/plugin/logger.hpp"
#include "platform/plugin/state_document.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace platform::plugin {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The whole stream, or why it could not be read.
base::Result<std::string> read_all(const StateRead& read) {
    using R = base::Result<std::string>;
    std::string bytes;
    std::array<char, kChunk> chunk{};
    for (;;) {
        // One byte past the limit tells a state of exactly the limit from a larger one.
        const std::size_t room = std::min(chunk.size(), kMaxStateBytes + 1 - bytes.size());
        const std::int64_t n = read(chunk.data(), room);
        // Checked before the append, because a count above room would make it read past the chunk.
        if (n < 0 || static_cast<std::uint64_t>(n) > room) {
            return R::failure("the host's stream failed");
        }
        // room is at least 1 here, as the loop returns once the limit is passed, so 0 can only
        // mean the end.
        if (n == 0) {
            return R::success(std::move(bytes));
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
        if (bytes.size() > kMaxStateBytes) {
            return R::failure("larger than " + std::to_string(kMaxStateBytes >> 20) + " MiB");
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

StateLoad refused(const std::string& why) {
    log(LogLevel::Error, "platform::plugin", "state refused: " + why);
    return StateLoad::Refused;
}

} // namespace

StateLoad load_state_from(ParamRecord& record, const ParamList& params, const StateRead& read) {
    const base::Result<std::string> bytes = read_all(read);
    if (!bytes) {
        return refused(bytes.error());
    }
    // Has to be taken before load_state, which overwrites the values in place.
    const std::vector<std::uint64_t> before = value_keys(params);
    if (const auto loaded = load_state(record, bytes.value()); !loaded) {
        return refused(loaded.error());
    }
    // Compares keys in list order; changed fields alone still give Unchanged if the keys stay
    // equal.
    return value_keys(params) == before ? StateLoad::Unchanged : StateLoad::ValuesChanged;
}

} // namespace platform::plugin
