/*
 * Pins the text form of float parameters in both directions. The formatter must give the shortest
 * plain decimal that names the value, and the parser must accept a wider grammar but reject
 * anything left over. The last test joins the two and checks that a written value returns with the
 * same bits, apart from the sign of zero and the payload of NaN.
 */
#include "tamsel/src/presets/preset_float_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace tamsel {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(PresetFloatText, WritesShortestDigitsWithoutExponent) {
    // Shortest means just enough digits to single out the float: the smallest subnormal is about
    // 1.4e-45, but a lone 1 in the 45th decimal place identifies it. Large values are padded with
    // zeros instead of an exponent, and negative zero loses its sign.
    const struct {
        float x;
        const char* text;
    } cases[] = {
        {0.25f, "0.25"},
        {1500.0f, "1500"},
        {-0.0f, "0"},
        {0.0f, "0"},
        {1e-7f, "0.0000001"},
        {1e-6f, "0.000001"},
        {-0.2f, "-0.2"},
        {2450.6008f, "2450.6008"},
        {0.1f, "0.1"},
        {1e20f, "100000000000000000000"},
        {std::numeric_limits<float>::max(), "340282350000000000000000000000000000000"},
        {std::numeric_limits<float>::denorm_min(),
         "0.000000000000000000000000000000000000000000001"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {kInf, "inf"},
        {-kInf, "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_preset_float(c.x), c.text) << c.text;
    }
}

TEST(PresetFloatText, ParsesTheDecimalGrammarOnly) {
    // Values out of range are not errors: 1e39 becomes infinity and 1e-50 becomes zero, each
    // keeping its sign.
    const struct {
        const char* text;
        float value;
    } good[] = {
        {"0.3", 0.3f},
        {"+.5", 0.5f},
        {"5.", 5.0f},
        {"-1e2", -100.0f},
        {"1E+3", 1000.0f},
        {"00012", 12.0f},
        {"1e39", kInf},
        {"-1e39", -kInf},
        {"1e-50", 0.0f},
        {"-1e-50", -0.0f},
        {"inf", kInf},
        {"-Infinity", -kInf},
        {"+INF", kInf},
        {"1e999999999999999999", kInf},
        {"0e999999999999", 0.0f},
        {"0.00000000000000000000000000000000000000000000140129846", 1.4e-45f},
    };
    for (const auto& c : good) {
        const auto x = parse_preset_float(c.text);
        ASSERT_TRUE(x.has_value()) << c.text;
        // Comparing bits tells -0 from 0, which float equality would not.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*x), std::bit_cast<std::uint32_t>(c.value))
            << c.text;
    }
    for (const char* nan : {"nan", "NaN", "-nan", "+NAN"}) {
        const auto x = parse_preset_float(nan);
        ASSERT_TRUE(x.has_value()) << nan;
        EXPECT_TRUE(std::isnan(*x)) << nan;
    }
    // The whole text must be one number: blanks, a decimal comma, hex, suffixes and cut-off words
    // are refused, not read up to the bad character.
    for (const char* bad : {"", "0,5", "1e", "1e+", ".", "-", "+-1", "1 000", " 1", "1 ", "0x10",
                            "nan(123)", "infin", "1.2.3", "e5", "1e5.0", "--1", "1f"}) {
        EXPECT_FALSE(parse_preset_float(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(PresetFloatText, EveryWrittenValueReadsBackBitForBit) {
    // The fixed seed repeats the same values on every run.
    std::mt19937 rng(7);
    const auto check = [](std::uint32_t bits) {
        const float x = std::bit_cast<float>(bits);
        const auto back = parse_preset_float(format_preset_float(x));
        ASSERT_TRUE(back.has_value()) << bits;
        // NaN is written without its payload, so only its kind can be checked.
        if (std::isnan(x)) {
            EXPECT_TRUE(std::isnan(*back));
        } else if (x == 0.0f) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), 0u);
        } else {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), bits) << format_preset_float(x);
        }
    };
    for (int i = 0; i < 200000; ++i) {
        check(rng());
    }
    // Borders that random patterns would hardly hit: the smallest and largest subnormal, the
    // smallest normal and the largest finite value, then negative counterparts, negative zero and
    // a quiet NaN.
    for (const std::uint32_t edge : {0x00000001u, 0x007FFFFFu, 0x00800000u, 0x7F7FFFFFu,
                                     0x80000001u, 0xFF7FFFFFu, 0x80000000u, 0x7FC00000u}) {
        check(edge);
    }
}

} // namespace
} // namespace tamsel
