#include "platform/plugin/vst3_stream.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace platform::plugin {

std::optional<std::string> read_vst3_stream(vst3::IBStream* stream) {
    if (stream == nullptr) {
        return std::nullopt;
    }
    std::string bytes;
    std::array<char, 4096> chunk{};
    for (;;) {
        std::int32_t got = 0;
        const vst3::TResult r =
            stream->read(chunk.data(), static_cast<std::int32_t>(chunk.size()), &got);
        if (got > 0) {
            bytes.append(chunk.data(), static_cast<std::size_t>(std::min<std::int32_t>(
                                           got, static_cast<std::int32_t>(chunk.size()))));
        }
        if (got <= 0) {
            // Streams differ in how they report the end: a short read, or false with nothing.
            if (r != vst3::result_ok && bytes.empty()) {
                return std::nullopt;
            }
            return bytes;
        }
    }
}

bool write_vst3_stream(vst3::IBStream* stream, std::string_view bytes) {
    if (stream == nullptr) {
        return false;
    }
    while (!bytes.empty()) {
        const auto n = static_cast<std::int32_t>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<std::int32_t>::max()));
        std::int32_t written = 0;
        if (stream->write(const_cast<char*>(bytes.data()), n, &written) != vst3::result_ok ||
            written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(std::min(written, n)));
    }
    return true;
}

} // namespace platform::plugin
