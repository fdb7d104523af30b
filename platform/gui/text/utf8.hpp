#pragma once

#include <cstddef>
#include <string_view>

namespace platform::gui {

// The code point starting at byte `at`; malformed input gives U+FFFD.
char32_t decode_utf8_at(std::string_view text, size_t at);

} // namespace platform::gui
