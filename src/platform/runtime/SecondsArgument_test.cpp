/*
 * Runs the two command-line parsers over tables of texts and compares each answer with the number
 * expected or with a refusal. Each row's text is added to the message, so a failure names its row.
 */
#include "platform/runtime/SecondsArgument.h"

#include <gtest/gtest.h>

#include <string>

using namespace zx;

TEST(SecondsArgument, PlainFiniteNumbersAreTaken)
{
    const std::pair<std::string, double> cases[] = {
        { "15", 15.0 },
        { "0", 0.0 },
        { "2.5", 2.5 },
        { ".5", 0.5 },
        { "1e3", 1000.0 },
        { "0.000001", 0.000001 },
    };
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(parseSecondsArgument(text), seconds) << text;
}

TEST(SecondsArgument, WhatIsNoFiniteNumberOfSecondsIsRefused)
{
    // The rows fail at different checks: "1e999" is out of a double's range, "0x10" stops at the
    // x, and "-0" is refused by its sign bit alone.
    const std::string cases[] = { "nan", "NaN", "-nan", "nan(1)", "inf", "-inf", "infinity", "1e999", "-1", "-0", "+5",
        "", " 5", "5 ", "5s", "abc", "0x10", "1,5", "--wait" };
    for (const auto& text : cases)
        EXPECT_FALSE(parseSecondsArgument(text)) << '"' << text << '"';
}

TEST(CountArgument, OnlyWholeNumbersInTheRangeAreTaken)
{
    // With the range 0 to 48, 49 is the first number refused; the row of nines overflows int.
    const std::pair<std::string, std::optional<int>> cases[] = {
        { "6", 6 },
        { "0", 0 },
        { "48", 48 },
        { "007", 7 },
        { "49", std::nullopt },
        { "-5", std::nullopt },
        { "-0", std::nullopt },
        { "+5", std::nullopt },
        { "abc", std::nullopt },
        { "5h", std::nullopt },
        { "2.5", std::nullopt },
        { " 5", std::nullopt },
        { "", std::nullopt },
        { "99999999999999999999", std::nullopt },
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(parseCountArgument(text, 0, 48), count) << '"' << text << '"';
}
