/*
 * Converts between UTF-8 and Latin-1 by way of code points, which match Latin-1 bytes up to 0xFF.
 * Decoding checks each sequence strictly, while encoding needs at most two bytes per character.
 */
#include "platform/clipboard/latin1.hpp"

#include <cstdint>

namespace platform::clipboard {

namespace {

// Length of the well-formed sequence at the start of s and its code point, or 0 when malformed.
std::size_t decode_one(std::string_view s, char32_t& code) {
    // The caller must pass a non-empty view.
    const auto lead = static_cast<std::uint8_t>(s[0]);
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and 0xF5
    // upwards would exceed 0x10FFFF.
    std::size_t length = lead < 0x80   ? 1
                         : lead < 0xC2 ? 0
                         : lead < 0xE0 ? 2
                         : lead < 0xF0 ? 3
                         : lead < 0xF5 ? 4
                                       : 0;
    if (length == 0 || length > s.size())
        return 0;
    // The shift keeps the lead's payload bits: for C3 A9 the mask is 0x1F, leaving 3, and the next
    // byte makes it 0xE9.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(s[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool invalid = code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
    return overlong || invalid ? 0 : length;
}

} // namespace

std::string utf8_to_latin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t code = 0;
        const std::size_t length = decode_one(utf8, code);
        out.push_back(length != 0 && code <= 0xFF ? static_cast<char>(code) : '?');
        // A malformed sequence costs one byte, so decoding resumes at the very next one.
        utf8.remove_prefix(length == 0 ? 1 : length);
    }
    return out;
}

std::string latin1_to_utf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size() * 2);
    for (const char c : latin1) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

} // namespace platform::clipboard
