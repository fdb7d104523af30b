/*
 * Converts text between UTF-8 and UTF-16, putting U+FFFD in place of malformed input instead of
 * failing. Both directions pass through one char32_t code point per character, which is checked
 * before it is encoded again. The fixed-field copy runs the UTF-8 decoder first and then cuts its
 * result to fit.
 */
#include "platform/plugin/utf16.hpp"

#include <algorithm>

namespace platform::plugin {
namespace {

constexpr char32_t replacement = 0xFFFD;

// Expects a code point already cleared of surrogates and no higher than 0x10FFFF. U+20AC takes the
// three-byte branch: E2, 82, AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool is_high(char32_t u) {
    return u >= 0xD800 && u < 0xDC00;
}
bool is_low(char32_t u) {
    return u >= 0xDC00 && u < 0xE000;
}

} // namespace

std::string utf8_from_utf16(const char16_t* text, std::size_t max_units) {
    std::string out;
    for (std::size_t i = 0; i < max_units && text[i] != 0; ++i) {
        char32_t c = text[i];
        // The limit is tested before text[i + 1] is read, so a high surrogate in the last allowed
        // unit causes no read past the end; it becomes U+FFFD.
        if (is_high(c) && i + 1 < max_units && is_low(text[i + 1])) {
            // Each half carries ten bits above an offset of 0x10000: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (is_high(c) || is_low(c)) {
            c = replacement;
        }
        append_utf8(out, c);
    }
    return out;
}

std::u16string utf16_from_utf8(std::string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The leading bits give the sequence length; a stray continuation byte or a byte from 0xF8
        // up gives 0, which is invalid.
        const int length = b < 0x80         ? 1
                           : (b >> 5) == 6  ? 2
                           : (b >> 4) == 14 ? 3
                           : (b >> 3) == 30 ? 4
                                            : 0;
        char32_t c = length == 1   ? b
                     : length == 2 ? (b & 0x1F)
                     : length == 3 ? (b & 0x0F)
                                   : (b & 0x07);
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Smallest code point per length, indexed by `length`, to refuse overlong forms: C0 80
        // decodes to 0, which is below 0x80.
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || c < smallest[length] || c > 0x10FFFF || is_high(c) || is_low(c)) {
            out.push_back(static_cast<char16_t>(replacement));
            // Only one byte is skipped, so a good character right after a bad lead byte is still
            // decoded. A cut-off E2 82 therefore yields two U+FFFD.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

void copy_utf16(std::string_view utf8, char16_t* buffer, std::size_t capacity) {
    const std::u16string text = utf16_from_utf8(utf8);
    std::size_t n = std::min(text.size(), capacity - 1);
    // A cut between surrogates would leave half a character. Two letters and an emoji are four
    // units; with capacity 4, n starts at 3, lands after the high half and drops to 2.
    if (n < text.size() && n > 0 && is_high(text[n - 1])) {
        --n;
    }
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
}

} // namespace platform::plugin
