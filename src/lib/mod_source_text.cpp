/*
 * Appends source names and two-letter codes to a caller's string, replacing out-of-range indices
 * with entry 0.
 */
#include "src/lib/mod_source_text.hpp"

#include "tamsel/src/params/mod_choices.hpp"

#include <array>
#include <string_view>

namespace vorlane {

namespace {

// Indexed by via choice, one ahead of the source index: 0 is the dash for no via, and 3 gives L1,
// which is source 2.
constexpr std::array<std::string_view, tamsel::mod_source_count + 1> kShortCodes{
    "\u2014", "E1", "E2", "L1", "L2", "VL", "KT", "MW", "PB", "AT", "RN", "BR"};

} // namespace

bool format_source_name(std::uint8_t source, std::string& sink) {
    sink += tamsel::mod_source_entries[source < tamsel::mod_source_count ? source : 0].name;
    return true;
}

std::string_view source_short_code(std::uint8_t via) {
    return kShortCodes[via < kShortCodes.size() ? via : 0];
}

bool format_source_short(std::uint8_t via, std::string& sink) {
    sink += source_short_code(via);
    return true;
}

} // namespace vorlane
