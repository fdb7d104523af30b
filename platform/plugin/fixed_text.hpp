#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace platform::plugin {

// Into a host's fixed-size field: always terminated, a longer text cut. capacity > 0.
inline void copy_fixed_text(std::string_view text, char* buffer, std::size_t capacity) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace platform::plugin
