/*
 * Turns parameter values into display text and parses typed text back. Formatting ends in
 * fixed_decimals_text; parsing strips unit letters from the end and hands the rest to the number
 * parsers, giving nullopt when no number comes out. Letter case is ignored by folding the input
 * only, so the words and sets compared against must be lower case. The conversion functions at the
 * end wrap the same routines as callables.
 */
#include "platform/plugin/value_texts.hpp"

#include "platform/plugin/number_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace platform::plugin {

namespace {

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool equals_folded(std::string_view text, std::string_view lower_word) {
    return std::equal(text.begin(), text.end(), lower_word.begin(), lower_word.end(),
                      [](char a, char b) { return lower(a) == b; });
}

bool ends_with_folded(std::string_view text, std::string_view lower_word) {
    return text.size() >= lower_word.size() &&
           equals_folded(text.substr(text.size() - lower_word.size()), lower_word);
}

// Removes trailing characters that are in `set` (compared after folding to lower case).
std::string_view strip_trailing(std::string_view text, std::string_view lower_set) {
    // The set is matched letter by letter, not as a word, so " dbfs" removes "dB", " dBFS" or any
    // mix of these characters.
    while (!text.empty() && lower_set.find(lower(text.back())) != std::string_view::npos) {
        text.remove_suffix(1);
    }
    return text;
}

// Equal temperament around note 69 at 440 Hz; 12 notes up doubles it, so note 81 gives 880.
double note_frequency(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

std::optional<int> parse_cents(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    const auto cents = parse_whole_number(strip_trailing(text, " .cents"));
    // The bound keeps the cast to int in range.
    if (!cents || *cents < -1'000'000 || *cents > 1'000'000) {
        return std::nullopt;
    }
    return static_cast<int>(*cents);
}

std::optional<float> parse_note_with_cents(std::string_view text) {
    const std::size_t first = text.find(',');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view note = text.substr(0, first);
    std::string_view offset = text.substr(first + 1);
    // With two or more commas the first field is skipped: "440 Hz,A4,+50" reads note A4 and offset
    // +50, and text after a third comma is dropped.
    if (const std::size_t second = offset.find(','); second != std::string_view::npos) {
        note = offset.substr(0, second);
        offset = offset.substr(second + 1);
        offset = offset.substr(0, offset.find(','));
    }
    const auto number = parse_note_name(note);
    const auto cents = parse_cents(offset);
    if (!number || !cents) {
        return std::nullopt;
    }
    // 1200 cents make an octave: "A4,+1200" is 440 * 2 = 880. Large offsets can exceed the float
    // range, hence finite_float instead of a plain cast.
    return finite_float(note_frequency(*number) * std::exp2(*cents / 1200.0));
}

} // namespace

std::string rounded_decimals_text(float value, int decimals) {
    return fixed_decimals_text(value, decimals);
}

std::string gain_db_text(float gain, int decimals) {
    // Written as a negated comparison so that NaN also ends here, along with zero and negative
    // gains that have no usable logarithm.
    if (!(gain >= 0.00001f)) {
        return "-inf";
    }
    return fixed_decimals_text(20.0f * std::log10(gain), decimals);
}

std::optional<float> parse_gain_db(std::string_view text) {
    const std::string_view number = strip_trailing(text, " dbfs");
    // The stripped set contains "f", so both "-inf" and "-inf dB" have shrunk to "-in" by now.
    if (equals_folded(number, "-in")) {
        return 0.0f;
    }
    const auto db = parse_decimal(number);
    if (!db) {
        return std::nullopt;
    }
    // -100 dB is a gain of 0.00001, the point below which gain_db_text shows "-inf".
    if (*db <= -100.0) {
        return 0.0f;
    }
    return finite_float(std::pow(10.0, *db / 20.0));
}

std::string hz_text(float hz, int decimals) {
    // Rounding comes before the comparison so that 999.6 with no decimals shows as "1.0 kHz", not
    // "1000 Hz".
    if (std::round(hz) < 1000.0f) {
        return fixed_decimals_text(hz, decimals) + " Hz";
    }
    return fixed_decimals_text(hz / 1000.0f, std::max(decimals, 1)) + " kHz";
}

std::optional<int> parse_note_name(std::string_view text) {
    // Each sharp stands before its natural; otherwise "c#3" would match "c" and leave "#3" as the
    // octave. `positions` runs parallel to this list and must be reordered with it.
    static constexpr std::array<std::string_view, 12> names = {"c#", "c",  "d#", "d",  "e", "f#",
                                                               "f",  "g#", "g",  "a#", "a", "b"};
    static constexpr std::array<int, 12> positions = {1, 0, 3, 2, 4, 6, 5, 8, 7, 10, 9, 11};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        if (text.size() < name.size() || !equals_folded(text.substr(0, name.size()), name)) {
            continue;
        }
        std::string_view octave = text.substr(name.size());
        while (!octave.empty() && octave.front() == ' ') {
            octave.remove_prefix(1);
        }
        const auto number = parse_whole_number(octave);
        if (!number || *number < -100 || *number > 100) {
            return std::nullopt;
        }
        // Octave -1 starts at note 0, so A4 is 12 * 5 + 9 = 69.
        return static_cast<int>(12 * (*number + 1) + positions[i]);
    }
    return std::nullopt;
}

std::optional<float> parse_hz(std::string_view text) {
    if (auto with_cents = parse_note_with_cents(text)) {
        return with_cents;
    }
    if (auto note = parse_note_name(text)) {
        // The octave limit of 100 keeps the result near 4e31 at most, so this cast can't overflow
        // a float.
        return static_cast<float>(note_frequency(*note));
    }
    const auto number = parse_decimal(strip_trailing(text, " hkz"));
    if (!number) {
        return std::nullopt;
    }
    // The unit is looked up in the unstripped text, since `number` has lost it: "2 kHz" parses as
    // 2 and becomes 2000.
    return finite_float(ends_with_folded(text, "khz") ? *number * 1000.0 : *number);
}

FloatToText rounded_decimals_conversion(int decimals) {
    return [decimals](float value) { return rounded_decimals_text(value, decimals); };
}

FloatToText gain_db_conversion(int decimals) {
    return [decimals](float gain) { return gain_db_text(gain, decimals); };
}

TextToFloat gain_db_parser() {
    return parse_gain_db;
}

FloatToText hz_conversion(int decimals) {
    return [decimals](float hz) { return hz_text(hz, decimals); };
}

TextToFloat hz_parser() {
    return parse_hz;
}

} // namespace platform::plugin
