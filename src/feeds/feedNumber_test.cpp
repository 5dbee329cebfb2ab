/*
 * Compares the direct number readers with the general ones, first over a fixed table of awkward
 * texts and then over random short numbers. The general reader supplies the expected value each
 * time, so the tests check agreement and hold no results of their own. Doubles are compared by
 * their exact form, since == takes -0.0 and 0.0 as equal.
 */
#include "feeds/feedNumber.h"

#include "platform/base/Numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& texts()
{
    // Holds pairs on both sides of each limit: 999999999 has nine digits and is read directly,
    // 1000000000 has ten and is not; 123456789012345 has the 15 digits decimal() accepts,
    // 1234567890123456 one too many.
    static const std::vector<std::string> list {
        "0",
        "7",
        "-7",
        "17",
        "1009",
        "-300",
        "999999999",
        "-999999999",
        "1000000000",
        "2147483647",
        "2147483648",
        "-2147483648",
        "-2147483649",
        "99999999999999999999",
        "007",
        "-0",
        "",
        "-",
        "+5",
        " 5",
        "5 ",
        "5\n",
        "\t-5",
        "12abc",
        "abc",
        "1-2",
        "--1",
        "3.5",
        "3.",
        ".5",
        "-.5",
        "-3.4",
        "0.0",
        "-0.0",
        "0.1",
        "0.3",
        "1.15",
        "2.675",
        "1009.25",
        "123456789012345",
        "1234567890123456",
        "12345678901234567890",
        "0.000000000000001",
        "0.0000000000000001",
        "9007199254740993",
        "1e3",
        "1E-3",
        "2.5e",
        "1.2.3",
        "1..2",
        "..",
        ".",
        "-.",
        "4.35",
        "0.1e1",
        "nan",
        "inf",
        "0x10",
        "١٢",
        "5\xff",
        "NA",
        "-10000",
        "31.1",
        "35.8",
        "-0.5",
    };
    return list;
}

// Hexadecimal form shows a finite double without rounding and keeps the sign of zero, so equal
// texts mean equal values.
std::string describe(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Every text in the table reads to what the general readers give it.
TEST(feedNumber, TextsOfEveryFormReadAsTheGeneralReadersReadThem)
{
    for (const std::string& text : texts()) {
        EXPECT_EQ(feedNumber::integer(text), zx::intValue(text)) << '"' << text << '"';
        EXPECT_EQ(describe(feedNumber::decimal(text)), describe(zx::doubleValue(text))) << '"' << text << '"';
    }
}

// Random short numbers, with and without a sign and fraction, to the last bit
// of the double.
TEST(feedNumber, RandomDecimalsReadToTheSameBits)
{
    std::mt19937_64 random(26);
    for (int n = 0; n < 200000; ++n) {
        // One to nine whole digits and up to eight after the point: 9 + 8 = 17 digits passes the
        // limit of 15, so both paths of decimal() are met.
        int whole = static_cast<int>(random() % 9) + 1;
        int fraction = static_cast<int>(random() % 9);
        std::string text = random() % 2 ? "-" : "";
        for (int i = 0; i < whole; ++i)
            text += static_cast<char>('0' + random() % 10);
        if (fraction > 0) {
            text += '.';
            for (int i = 0; i < fraction; ++i)
                text += static_cast<char>('0' + random() % 10);
        }
        ASSERT_EQ(std::bit_cast<uint64_t>(feedNumber::decimal(text)), std::bit_cast<uint64_t>(zx::doubleValue(text)))
            << text;
        if (fraction == 0) {
            ASSERT_EQ(feedNumber::integer(text), zx::intValue(text)) << text;
        }
    }
}

} // namespace
