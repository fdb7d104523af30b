#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlane::host {

// Reads up to a terminating zero or max_units code units; unpaired surrogates become U+FFFD.
std::string utf8_from_utf16(const char16_t* text, std::size_t max_units);

// Invalid UTF-8 bytes become U+FFFD.
std::u16string utf16_from_utf8(std::string_view text);

} // namespace vorlane::host
