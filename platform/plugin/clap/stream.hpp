#pragma once

#include <cstdint>

namespace platform::plugin::clap {

// read returns the bytes read, 0 at the end, a negative value on error.
struct InputStream {
    void* ctx;
    std::int64_t (*read)(const InputStream* stream, void* buffer, std::uint64_t size);
};

// write returns the bytes written (possibly fewer than asked) or a negative value on error.
struct OutputStream {
    void* ctx;
    std::int64_t (*write)(const OutputStream* stream, const void* buffer, std::uint64_t size);
};

} // namespace platform::plugin::clap
