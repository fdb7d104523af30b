#pragma once

#include <string>
#include <string_view>

namespace platform::clipboard {

// STRING selections are Latin-1; characters it lacks become '?', as do malformed bytes.
std::string utf8_to_latin1(std::string_view utf8);
std::string latin1_to_utf8(std::string_view latin1);

} // namespace platform::clipboard
