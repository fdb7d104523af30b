#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlane {

// Appends the display name of ModSource `source` ("Env 1" .. "Breath"); true once written.
bool format_source_name(std::uint8_t source, std::string& sink);

// Appends the two-letter code of ModVia `via`: "—" for none, "E1" .. "BR".
bool format_source_short(std::uint8_t via, std::string& sink);
// The same code as a view of static text; an id past the last reads as none.
std::string_view source_short_code(std::uint8_t via);

} // namespace vorlane
