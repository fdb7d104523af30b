#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// UTF-8 text and the characters with the Unicode White_Space property.
std::string_view trim_white_space(std::string_view text);
// The pieces between runs of white space; no empty pieces.
std::vector<std::string_view> split_at_white_space(std::string_view text);
// Lower case for matching against ASCII names: ASCII letters, and the Kelvin sign, the one
// other character whose lower case is ASCII. Every other byte stays as it is.
std::string lower_case_for_ascii_match(std::string_view text);

} // namespace tamsel
