/*
 * Chooses the editor's first page from the SYNTH_PAGE environment variable, falling back to
 * main_page when it is unset or fails the strict decimal parse.
 */
#include "src/editor/synth_page.hpp"

#include <charconv>
#include <cstdlib>

namespace vorlane {

std::optional<std::uint64_t> parse_page_number(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // from_chars alone would take a leading "-" and stop at the first non-digit.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // With only digits left, overflow is what can still fail: 18446744073709551616 is one above
    // the maximum and gives nothing.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

EditorPage page_from_environment() {
    const char* value = std::getenv("SYNTH_PAGE");
    if (value == nullptr) {
        return main_page;
    }
    return parse_page_number(value).value_or(main_page);
}

} // namespace vorlane
