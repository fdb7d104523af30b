#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

// Appends the display name of ModSource `source` ("Env 1" .. "Breath"); true once written.
bool format_source_name(std::uint8_t source, std::string& sink);

// Appends the two-letter code of ModVia `via`: "—" for none, "E1" .. "BR".
bool format_source_short(std::uint8_t via, std::string& sink);

} // namespace vorlane
