/*
 * Declares the byte stream that carries plug-in state between host and plug-in, with a single
 * position that read, write and seek move.
 */
#pragma once

#include "platform/plugin/vst3/base.hpp"

namespace platform::plugin::vst3 {

inline constexpr std::int32_t seek_set = 0;
inline constexpr std::int32_t seek_cur = 1;
inline constexpr std::int32_t seek_end = 2;

class IBStream : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

    // The out-counts may be null.
    virtual TResult read(void* buffer, std::int32_t num_bytes, std::int32_t* num_bytes_read) = 0;
    virtual TResult write(void* buffer, std::int32_t num_bytes,
                          std::int32_t* num_bytes_written) = 0;
    // `mode` selects what `pos` is counted from, so with seek_cur or seek_end it may be negative.
    virtual TResult seek(std::int64_t pos, std::int32_t mode, std::int64_t* result) = 0;
    virtual TResult tell(std::int64_t* pos) = 0;

protected:
    ~IBStream() = default;
};

} // namespace platform::plugin::vst3
