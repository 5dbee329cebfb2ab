/*
 * Runs the number readers over tables of texts and compares the results with fixed values or with
 * the C library. The first test puts one text through the five decimal readers, so a change to the
 * shared integer scan shows up in three of them at once. The second demands exact agreement on
 * reals, and the last covers truth values and hexadecimal.
 */
#include "platform/base/Numbers.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

TEST(Numbers, LeadingNumbers)
{
    struct Case {
        const char* text;
        int asInt;
        long long asLongLong;
        double asDouble;
    };
    // A sign counts only directly before the number, so "- 3" and "--3" read as 0. "0x1F" stops at
    // the x, and "99999999999" saturates as an int but fits a long long.
    const Case cases[] = {
        { "42", 42, 42, 42 },
        { "  \t\n-17abc", -17, -17, -17 },
        { "+8", 8, 8, 8 },
        { "3.99", 3, 3, 3.99 },
        { "-0.5e1x", 0, 0, -5 },
        { ".25", 0, 0, 0.25 },
        { "1,5", 1, 1, 1 },
        { "7e", 7, 7, 7 },
        { "7e+", 7, 7, 7 },
        { "abc", 0, 0, 0 },
        { "", 0, 0, 0 },
        { "- 3", 0, 0, 0 },
        { "--3", 0, 0, 0 },
        { "0x1F", 0, 0, 0 },
        { "nan", 0, 0, 0 },
        { "99999999999", INT_MAX, 99999999999LL, 99999999999.0 },
        { "-99999999999", INT_MIN, -99999999999LL, -99999999999.0 },
        { "99999999999999999999999", INT_MAX, LLONG_MAX, 1e23 },
        { "-9223372036854775808", INT_MIN, LLONG_MIN, -9223372036854775808.0 },
        { "-10000", -10000, -10000, -10000 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zx::intValue(c.text), c.asInt) << c.text;
        EXPECT_EQ(zx::integerValue(c.text), c.asLongLong) << c.text;
        EXPECT_EQ(zx::longLongValue(c.text), c.asLongLong) << c.text;
        EXPECT_DOUBLE_EQ(zx::doubleValue(c.text), c.asDouble) << c.text;
        EXPECT_FLOAT_EQ(zx::floatValue(c.text), static_cast<float>(c.asDouble)) << c.text;
    }
}

TEST(Numbers, DecimalsReadToTheSameDoubleAsTheCLibraryReadsThem)
{
    // Rounding at the edges of the range, more digits than a double holds, a
    // point without digits behind it, a '+' before a fraction, and values
    // beyond the range (an infinity, a value too small to hold).
    for (const char* text : { "0.1", "1.", "+.5", "-0", "2.2250738585072011e-308", "4.9e-324", "1.7976931348623157e308",
             "123456789012345678901234567890.123456789", "0.30000000000000004", "9007199254740993", "1e999", "-1e999",
             "1e-400", "3.14159265358979323846264338327950288" }) {
        // strtod follows the process's locale, so this comparison relies on one that writes the
        // point as '.'.
        double expected = std::strtod(text, nullptr);
        double read = zx::doubleValue(text);
        // Comparing the bytes is stricter than ==: it tells -0 from 0 and accepts no rounding
        // difference.
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << ": " << read << " vs " << expected;
    }
}

TEST(Numbers, BooleansAndHexadecimal)
{
    // The sign is skipped without meaning, so "-1" is true like "1".
    for (const char* yes : { "YES", "yes", "true", "T", "1", " 007", "-1", "+9x" })
        EXPECT_TRUE(zx::boolValue(yes)) << yes;
    for (const char* no : { "NO", "false", "0", "", "  ", "x1", "000" })
        EXPECT_FALSE(zx::boolValue(no)) << no;

    EXPECT_EQ(zx::hexValue("ff"), 0xffu);
    EXPECT_EQ(zx::hexValue(" 0x1A"), 0x1au);
    EXPECT_EQ(zx::hexValue("7fz"), 0x7fu);
    EXPECT_EQ(zx::hexValue("FF8C00"), 0xFF8C00u);
    EXPECT_EQ(zx::hexValue("zz"), 0u);
    // Nine hex digits need more than 32 bits: hexValue stops at its limit, while the wider reader
    // below keeps the number whole.
    EXPECT_EQ(zx::hexValue("123456789"), 0xFFFFFFFFu);
    EXPECT_EQ(zx::hexLongLongValue("123456789"), 0x123456789ull);
}
