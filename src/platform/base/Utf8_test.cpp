/*
 * Checks encoding and decoding against each other for characters of one to four bytes, then
 * prefixes and the refusal of broken input.
 */
#include "platform/base/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, EncodesAndDecodesEveryLength)
{
    for (char32_t c : { U'A', U'é', U'€', U'😀' }) {
        std::string text = zx::utf8Encode(c) + "x";
        char32_t decoded = 0;
        // The trailing "x" must not be counted, so the length is one less than the text.
        EXPECT_EQ(zx::utf8DecodeFirst(text, decoded), text.size() - 1);
        EXPECT_EQ(decoded, c);
    }
    EXPECT_EQ(zx::utf8Encode(0xD800), "\xEF\xBF\xBD");
}

TEST(Utf8, APrefixTakesWholeCharacters)
{
    EXPECT_EQ(zx::utf8Prefix("January", 3), "Jan");
    EXPECT_EQ(zx::utf8Prefix("\u044F\u043D\u0432\u0430\u0440\u044F", 3), "\u044F\u043D\u0432");
    EXPECT_EQ(zx::utf8Prefix("10\u6708", 3), "10\u6708");
    EXPECT_EQ(zx::utf8Prefix("Ma", 3), "Ma");
    // The b is written as \x62 because a plain b would be read as part of the \xFF escape.
    EXPECT_EQ(zx::utf8Prefix("a\xFF\x62", 3), "a");
}

TEST(Utf8, RefusesBrokenSequences)
{
    char32_t c = 0;
    for (std::string_view bad : { std::string_view(""), std::string_view("\x80"), std::string_view("\xC3"),
             std::string_view("\xE2\x82"), std::string_view("\xE2(\xAC") })
        EXPECT_EQ(zx::utf8DecodeFirst(bad, c), 0u) << bad.size();
    EXPECT_EQ(zx::hexDigitValue('b'), 11);
    EXPECT_EQ(zx::hexDigitValue('G'), -1);
}
