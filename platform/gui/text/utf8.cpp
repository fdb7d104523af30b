/*
 * Decodes one code point, taking the sequence length from the lead byte and six bits from each
 * continuation byte.
 */
#include "platform/gui/text/utf8.hpp"

namespace platform::gui {

char32_t decode_utf8_at(std::string_view text, size_t at) {
    constexpr char32_t replacement = 0xFFFD;
    if (at >= text.size())
        return replacement;
    const auto lead = static_cast<unsigned char>(text[at]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80)
        return lead;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return replacement;
    }
    // Checks the last byte of the sequence up front, so the loop cannot read past the end.
    if (at + extra >= text.size())
        return replacement;
    for (int i = 1; i <= extra; ++i) {
        const auto c = static_cast<unsigned char>(text[at + i]);
        if ((c & 0xC0) != 0x80)
            return replacement;
        // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

} // namespace platform::gui
