/*
 * Makes the editor's small text elements and the strings they show. `to_upper` walks UTF-8 text by
 * code point: decode, try the expansion table, else map through the locale and encode again.
 * `build_caption` runs its text through it, and `build_small_text` is `build_button_text` with a
 * colour.
 */
#include "src/editor/layout_helpers.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale.h>
#include <wctype.h>

namespace vorlane {

namespace {

// Upper-case mappings that turn one letter into several (SpecialCasing, unconditional).
struct Expansion {
    char32_t from;
    const char* to;
};
constexpr Expansion expansions[] = {
    {U'\u00DF', "SS"},  {U'\u0149', "\u02BCN"}, {U'\u01F0', "J\u030C"}, {U'\u0587', "\u0535\u0552"},
    {U'\uFB00', "FF"},  {U'\uFB01', "FI"},      {U'\uFB02', "FL"},      {U'\uFB03', "FFI"},
    {U'\uFB04', "FFL"}, {U'\uFB05', "ST"},      {U'\uFB06', "ST"},
};

// Decodes one code point; invalid bytes come back as themselves with `valid` false.
char32_t decode(std::string_view s, size_t& i, bool& valid) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
    // byte matches no case and gives 0.
    const size_t len = b0 < 0x80         ? 1
                       : (b0 >> 5) == 6  ? 2
                       : (b0 >> 4) == 14 ? 3
                       : (b0 >> 3) == 30 ? 4
                                         : 0;
    // The length is tested before the loop reads on, so a sequence cut off by the end of the text
    // is never read past it.
    valid = len != 0 && i + len <= s.size();
    for (size_t k = 1; valid && k < len; ++k)
        valid = (byte(i + k) & 0xC0) == 0x80;
    if (!valid) {
        // Moves on by one byte only, since the next may start a good sequence.
        ++i;
        return b0;
    }
    // The mask keeps the lead byte's payload. For 0xC3 0xA9 it is 0x1F, leaving 3; then (3 << 6) |
    // 0x29 gives 0xE9.
    char32_t cp = len == 1 ? b0 : b0 & (0x7F >> len);
    for (size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    i += len;
    return cp;
}

void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The mapping comes from the C.UTF-8 tables by name, never from the process locale.
// Freed as the library unloads: a host may load and unload it many times.
struct UnicodeLocale {
    locale_t handle = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    UnicodeLocale() = default;
    // A copy would free the same handle twice.
    UnicodeLocale(const UnicodeLocale&) = delete;
    UnicodeLocale& operator=(const UnicodeLocale&) = delete;
    ~UnicodeLocale() {
        if (handle)
            freelocale(handle);
    }
};

char32_t upper(char32_t cp) {
    static const UnicodeLocale unicode;
    // If the locale couldn't be created, only a to z are mapped.
    if (unicode.handle)
        return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), unicode.handle));
    return cp >= U'a' && cp <= U'z' ? cp - 32 : cp;
}

} // namespace

std::string to_upper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        bool valid = true;
        const char32_t cp = decode(utf8, i, valid);
        if (!valid) {
            // `cp` is the raw byte here; `encode` would turn it into two.
            out += static_cast<char>(cp);
            continue;
        }
        // `towupper_l` returns a single character, so letters that grow must be caught first:
        // U+00DF becomes "SS".
        const Expansion* special = nullptr;
        for (const Expansion& e : expansions)
            if (e.from == cp)
                special = &e;
        if (special)
            out += special->to;
        else
            encode(upper(cp), out);
    }
    return out;
}

std::string format_zoom_percent(float zoom) {
    const float percent = std::round(zoom * 100.0f);
    // As a float the maximum rounds up to 2^63, one past the largest int64_t, hence `>=` below.
    // NaN is tested first because it fails both comparisons and would reach the cast, which is
    // undefined for values out of range.
    constexpr float limit = static_cast<float>(std::numeric_limits<int64_t>::max());
    const int64_t whole = std::isnan(percent) ? 0
                          : percent >= limit  ? std::numeric_limits<int64_t>::max()
                          : percent <= -limit ? std::numeric_limits<int64_t>::min()
                                              : static_cast<int64_t>(percent);
    return std::to_string(whole) + "%";
}

gui::Text build_small_text(std::string text, gui::Color colour) {
    return build_button_text(std::move(text)).color(colour);
}

gui::Text build_button_text(std::string text) {
    return gui::text(std::move(text)).size(11).line_height(1.3f);
}

gui::Text build_caption(std::string_view text) {
    return gui::text(to_upper(text))
        .font(geist_mono_medium)
        .size(10.5f)
        .line_height(1.3f)
        .color(palette::muted);
}

} // namespace vorlane
