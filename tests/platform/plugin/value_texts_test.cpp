/*
 * Checks the stock conversions between float values and the text shown to or typed by a user, for
 * plain decimals, gain in decibels and frequency. Both tests are tables: a row holds a conversion
 * made by a factory, its input and the expected result. Writing is compared character by
 * character, while parsing first compares whether there is a result and then its value within
 * float tolerance.
 */
#include "platform/plugin/value_texts.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::plugin {
namespace {

struct TextCase {
    FloatToText to_text;
    float value;
    const char* expected;
};

TEST(ValueTexts, WriteStockTexts) {
    // A small negative value rounds to zero without a minus sign. Gains are written as 20 *
    // log10(value), so 0.25118864 gives -12, and 0.000009, near -100.9 dB, is written as "-inf".
    // The unit for frequencies follows the rounded number: 999.6 rounds to 1000 and so becomes
    // "1.0 kHz", where one decimal is kept although zero were asked for.
    const TextCase cases[] = {
        {rounded_decimals_conversion(2), -0.001f, "0.00"},
        {rounded_decimals_conversion(2), 0.456f, "0.46"},
        // Exact binary ties go to the even neighbour; near-ties follow the exact float value.
        {rounded_decimals_conversion(2), 0.125f, "0.12"},
        {rounded_decimals_conversion(2), 0.375f, "0.38"},
        {rounded_decimals_conversion(2), 0.015f, "0.01"},
        {rounded_decimals_conversion(0), 2.5f, "2"},
        {rounded_decimals_conversion(0), 3.5f, "4"},
        {rounded_decimals_conversion(0), -0.4f, "0"},
        {rounded_decimals_conversion(3), 0.3f, "0.300"},
        {rounded_decimals_conversion(0), 1500.0f, "1500"},
        {gain_db_conversion(2), 0.0f, "-inf"},
        {gain_db_conversion(2), 0.000009f, "-inf"},
        {gain_db_conversion(2), 1.0f, "0.00"},
        {gain_db_conversion(2), 0.25118864f, "-12.00"},
        {gain_db_conversion(1), 0.001f, "-60.0"},
        {hz_conversion(0), 999.4f, "999 Hz"},
        {hz_conversion(0), 999.6f, "1.0 kHz"},
        {hz_conversion(0), 20000.0f, "20.0 kHz"},
        {hz_conversion(0), 40.0f, "40 Hz"},
        {hz_conversion(2), 1234.5f, "1.23 kHz"},
        {hz_conversion(2), 12.345f, "12.35 Hz"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.to_text(c.value), c.expected) << "value " << c.value;
    }
}

// An empty expected value means that the parser must refuse the text, which differs from returning
// 0.
struct ParseCase {
    TextToFloat parse;
    const char* text;
    std::optional<float> expected;
};

TEST(ValueTexts, ParseStockTexts) {
    // One semitone is the twelfth root of two, about 1.0595.
    const float semitone = std::exp2(1.0f / 12.0f);
    // Notes count semitones from A4 at 440 Hz: C4 lies 9 below and C#-1 lies 68 below. The part
    // after the comma is in cents, so +1200 doubles the frequency. Units ignore case, but "2k"
    // lacks the full unit and stays at 2. For gain, -100 dB and below parse as 0, matching the
    // writer's "-inf".
    const ParseCase cases[] = {
        {gain_db_parser(), "-12 dB", 0.25118864f},
        {gain_db_parser(), "-12", 0.25118864f},
        {gain_db_parser(), "0", 1.0f},
        {gain_db_parser(), "-INF", 0.0f},
        {gain_db_parser(), "-inf dBFS", 0.0f},
        {gain_db_parser(), "-150", 0.0f},
        {gain_db_parser(), "-100", 0.0f},
        {gain_db_parser(), "abc", std::nullopt},
        {gain_db_parser(), "inf", std::nullopt},
        {gain_db_parser(), "", std::nullopt},
        {hz_parser(), "2 kHz", 2000.0f},
        {hz_parser(), "2KHZ", 2000.0f},
        {hz_parser(), "1.5 kHz", 1500.0f},
        {hz_parser(), "440hz", 440.0f},
        {hz_parser(), "440", 440.0f},
        {hz_parser(), "2k", 2.0f},
        {hz_parser(), "A4", 440.0f},
        {hz_parser(), "a4", 440.0f},
        {hz_parser(), "A 4", 440.0f},
        {hz_parser(), "C4", 440.0f * std::exp2(-9.0f / 12.0f)},
        {hz_parser(), "A#4", 440.0f * semitone},
        {hz_parser(), "C#-1", 440.0f * std::exp2(-68.0f / 12.0f)},
        {hz_parser(), "a4,+1200", 880.0f},
        {hz_parser(), "A4, -1200 cents.", 220.0f},
        {hz_parser(), "A4,+100ct", 440.0f * semitone},
        // With two or more commas the note sits between the first two.
        {hz_parser(), "x,A5,-1200,ignored", 440.0f},
        {hz_parser(), "A4,abc", std::nullopt},
        {hz_parser(), "H4", std::nullopt},
        {hz_parser(), "E#4", std::nullopt},
        {hz_parser(), "nan", std::nullopt},
        {hz_parser(), "inf Hz", std::nullopt},
        {hz_parser(), "kHz", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        const std::optional<float> got = c.parse(c.text);
        // A mismatch ends the test here, so once got holds a value below, the expected one does
        // too and both can be dereferenced.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << "text \"" << c.text << '"';
        if (got) {
            EXPECT_FLOAT_EQ(*got, *c.expected) << "text \"" << c.text << '"';
        }
    }
}

} // namespace
} // namespace platform::plugin
