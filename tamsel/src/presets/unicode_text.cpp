/*
 * Finds white space in UTF-8 text without decoding it, by comparing bytes at either end with ASCII
 * blanks and a list of longer sequences. Trimming and splitting advance by the byte length these
 * tests return, where 0 means no white space. Both return views into the caller's text, which must
 * outlive them, while the lower-casing builds a new string.
 */
#include "tamsel/src/presets/unicode_text.hpp"

#include <array>

namespace tamsel {
namespace {

// White space beyond ASCII, in UTF-8.
constexpr std::array<std::string_view, 19> multibyte_spaces{
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

// The range from '\t' to '\r' is bytes 9 to 13: tab, line feed, vertical tab, form feed and
// carriage return.
bool ascii_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Byte length of the white space that starts the text, 0 when it starts with something else.
std::size_t leading_space(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    if (ascii_space(text.front())) {
        return 1;
    }
    for (const std::string_view space : multibyte_spaces) {
        if (text.starts_with(space)) {
            return space.size();
        }
    }
    return 0;
}

// Lead bytes never occur inside a character, so a suffix match is a whole character.
std::size_t trailing_space(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    if (ascii_space(text.back())) {
        return 1;
    }
    for (const std::string_view space : multibyte_spaces) {
        if (text.ends_with(space)) {
            return space.size();
        }
    }
    return 0;
}

} // namespace

std::string_view trim_white_space(std::string_view text) {
    // One space goes per pass, so mixed runs work: a blank and then U+00A0 take off 1 and then 2
    // bytes. Empty text gives 0 and ends both loops.
    while (const std::size_t n = leading_space(text)) {
        text.remove_prefix(n);
    }
    while (const std::size_t n = trailing_space(text)) {
        text.remove_suffix(n);
    }
    return text;
}

std::vector<std::string_view> split_at_white_space(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (const std::size_t n = leading_space(text.substr(at))) {
            // A second space in a run finds at equal to start and adds nothing: "a  b" gives "a"
            // and "b".
            if (at > start) {
                pieces.push_back(text.substr(start, at - start));
            }
            at += n;
            start = at;
        } else {
            // Stepping by single bytes may stop inside a character, but no listed space begins
            // with a continuation byte, so nothing matches there.
            ++at;
        }
    }
    if (at > start) {
        pieces.push_back(text.substr(start, at - start));
    }
    return pieces;
}

std::string lower_case_for_ascii_match(std::string_view text) {
    constexpr std::string_view kelvin = "\u212A";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (text.substr(i).starts_with(kelvin)) {
            out += 'k';
            // The sign takes 3 bytes; this skips 2 and the loop's own step the third.
            i += kelvin.size() - 1;
        } else {
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return out;
}

} // namespace tamsel
