#pragma once

#include "src/editor/editor_messages.hpp"

#include <optional>
#include <string_view>

namespace vorlane {

// The whole text as an unsigned 64-bit decimal: an optional "+", then one or more digits and
// nothing else. Nothing for anything else, or above the 64-bit range.
std::optional<std::uint64_t> parse_page_number(std::string_view text);

// The first page as SYNTH_PAGE names it; 0 when it is unset, empty or not such a number.
EditorPage page_from_environment();

} // namespace vorlane
