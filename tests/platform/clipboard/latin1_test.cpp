#include "platform/clipboard/latin1.hpp"

#include <gtest/gtest.h>

namespace {

using platform::clipboard::latin1_to_utf8;
using platform::clipboard::utf8_to_latin1;

TEST(Latin1, Utf8OutsideLatin1OrMalformedBecomesQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* latin1;
    };
    const Case cases[] = {
        {"plain = 0.25\n", "plain = 0.25\n"},
        {"Caf\xC3\xA9 \xC3\xBF", "Caf\xE9 \xFF"},
        {"\xE2\x9C\x93 \xF0\x9F\x8E\xB9", "? ?"}, // beyond Latin-1, one mark per character
        {"\xC3", "?"},                            // cut short
        {"\xC0\xAF \xE0\x80\xAF", "?? ???"},      // overlong forms are not characters
        {"\xED\xA0\x80", "???"},                  // a surrogate half
        {"\xF4\x90\x80\x80", "????"},             // above U+10FFFF
        {"\xC3"
         "A",
         "?A"}, // a lead byte followed by no continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8_to_latin1(c.utf8), c.latin1) << c.utf8;
}

TEST(Latin1, EveryLatin1ByteRoundTripsThroughUtf8) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    EXPECT_EQ(utf8_to_latin1(latin1_to_utf8(all)), all);
}

} // namespace
