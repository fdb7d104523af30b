#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::plugin {

// Reads up to a terminating zero or max_units code units; unpaired surrogates become U+FFFD.
std::string utf8_from_utf16(const char16_t* text, std::size_t max_units);

// Invalid UTF-8 bytes become U+FFFD.
std::u16string utf16_from_utf8(std::string_view text);

// Into a fixed-size field of `capacity` code units (capacity > 0): always terminated; a longer
// text is cut before a whole character.
void copy_utf16(std::string_view utf8, char16_t* buffer, std::size_t capacity);

} // namespace platform::plugin
