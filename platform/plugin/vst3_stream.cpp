/*
 * Adapts a host's byte stream to the state code in both directions. The reader returns a byte
 * count, 0 at the end or -1 on failure, and keeps a running total to tell the last two apart. The
 * writer repeats until the stream has taken everything. Both cap a request at what a 32-bit count
 * can hold.
 */
#include "platform/plugin/vst3_stream.hpp"

#include <algorithm>
#include <limits>

namespace platform::plugin {

StateRead vst3_stream_reader(vst3::IBStream* stream) {
    return [stream, taken = std::size_t{0}](char* buffer, std::size_t capacity) mutable {
        if (stream == nullptr) {
            return std::int64_t{-1};
        }
        const auto room = static_cast<std::int32_t>(
            std::min<std::size_t>(capacity, std::numeric_limits<std::int32_t>::max()));
        std::int32_t got = 0;
        const vst3::TResult r = stream->read(buffer, room, &got);
        if (got > 0) {
            taken += static_cast<std::size_t>(std::min(got, room));
            return std::int64_t{std::min(got, room)};
        }
        // Streams differ in how they report the end: a short read, or false with nothing.
        return std::int64_t{r != vst3::result_ok && taken == 0 ? -1 : 0};
    };
}

bool write_vst3_stream(vst3::IBStream* stream, std::string_view bytes) {
    if (stream == nullptr) {
        return false;
    }
    while (!bytes.empty()) {
        const auto n = static_cast<std::int32_t>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<std::int32_t>::max()));
        std::int32_t written = 0;
        // Zero bytes taken is a failure even with result_ok, since the loop would otherwise never
        // end.
        if (stream->write(const_cast<char*>(bytes.data()), n, &written) != vst3::result_ok ||
            written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(std::min(written, n)));
    }
    return true;
}

} // namespace platform::plugin
