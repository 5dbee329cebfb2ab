/*
 * Holds the direct parsing to the general formatters' answers, text by text. Handpicked edge cases
 * and random times go through both ways, and the dates are compared as strings made by describe.
 * Counts of the texts read directly make sure that the short way is really taken, since read would
 * agree with the formatter even if it always fell back to it.
 */
#include "feeds/feedIsoDate.h"

#include "feeds/tideParser.h"

#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string describe(const std::optional<zx::Date>& date)
{
    if (!date)
        return "none";
    char text[40];
    // Seventeen significant digits tell any two different doubles apart, so equal strings mean the
    // same instant; "none" lets two refusals compare equal.
    std::snprintf(text, sizeof text, "%.17g", date->timeIntervalSince1970());
    return text;
}

// The general readers the feeds read these times with.
std::vector<zx::DateFormatter> generalReaders()
{
    std::vector<zx::DateFormatter> readers;
    readers.emplace_back("yyyy-MM-dd'T'HH:mm:ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    readers.push_back(tideParser::getCommonFormatter());
    return readers;
}

TEST(feedIsoDate, EveryTextGetsTheGeneralReadersDate)
{
    // Mixes valid days with values just outside each range, leap-year cases (1900 has no 29
    // February, 2000 has one), and wrong separators, lengths and signs.
    const char* texts[] = { "2025-12-30T18:05:00", "2024-02-29T23:59:59", "2023-02-29T12:00:00", "2025-04-31T00:00:00",
        "2025-04-30T00:00:00", "2025-00-10T00:00:00", "2025-13-10T00:00:00", "2025-12-00T00:00:00",
        "2025-12-32T00:00:00", "2025-12-30T24:00:00", "2025-12-30T23:60:00", "2025-12-30T23:59:60",
        "2025-12-30T23:59:61", "1000-01-01T00:00:00", "0999-12-31T23:59:59", "0001-01-01T00:00:00",
        "9999-12-31T23:59:59", "1970-01-01T00:00:00", "1969-12-31T23:59:59", "1900-02-29T00:00:00",
        "2000-02-29T00:00:00", "2025-12-30 18:05:00", "2025-12-30t18:05:00", "2025/12/30T18:05:00", "2025-12-30T18:05",
        "2025-12-30T18:05:00Z", "2025-12-30T18:05:00.5", " 2025-12-30T18:05:00", "2025-12-30T18:05:00 ",
        "2025-1-30T18:05:00", "2025-12-3T18:05:00", "2025-12-30T8:05:00", "20251-12-30T18:05:00", "+025-12-30T18:05:00",
        "-025-12-30T18:05:00", "2025-12-30T18:0a:00", "2025-12-30T1\xd9\xa3:05:00", "2025-12-30", "", "T",
        "2025-12-30T18:05:00+01:00" };
    for (const auto& reader : generalReaders()) {
        int plain = 0;
        for (const char* text : texts) {
            EXPECT_EQ(describe(feedIsoDate::read(text, reader)), describe(reader.dateFromString(text))) << text;
            plain += feedIsoDate::plainDate(text).has_value();
        }
        // The eight plain texts are the first two, 2025-04-30, 1000-01-01, 9999-12-31, 1970-01-01,
        // 1969-12-31 and 2000-02-29. A text added above in the plain form changes this number.
        EXPECT_EQ(plain, 8);
    }
}

TEST(feedIsoDate, RandomTimesOfFourCenturiesReadAsTheGeneralReaderReadsThem)
{
    // The fixed seed starts the generator in the same state on each run.
    std::mt19937 random(26);
    auto readers = generalReaders();
    for (int i = 0; i < 20000; ++i) {
        char text[40];
        // Each range reaches just past the valid values: months 0 to 13, days 0 to 32, hours 0 to
        // 24, minutes and seconds 0 to 60. Years run from 1800 to 2199.
        std::snprintf(text, sizeof text, "%04lu-%02lu-%02luT%02lu:%02lu:%02lu",
            static_cast<unsigned long>(1800 + random() % 400), static_cast<unsigned long>(random() % 14),
            static_cast<unsigned long>(random() % 33), static_cast<unsigned long>(random() % 25),
            static_cast<unsigned long>(random() % 61), static_cast<unsigned long>(random() % 61));
        // Even rounds use the first reader, odd rounds the second.
        auto expected = readers[i % 2].dateFromString(text);
        ASSERT_EQ(describe(feedIsoDate::read(text, readers[i % 2])), describe(expected)) << text;
        if (expected) {
            // Whatever the general reader accepts must also be plain, except for a text whose
            // seconds, from position 17 on, are "60": plainDate refuses those.
            ASSERT_TRUE(feedIsoDate::plainDate(text) || std::string(text).substr(17) == "60") << text;
        }
    }
}

// Days as the air quality feed writes them: read directly when plain, and
// always as the general "yyyy-MM-dd" reader reads them.
TEST(feedIsoDate, EveryDayGetsTheGeneralReadersDay)
{
    zx::DateFormatter reader("yyyy-MM-dd", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    const char* texts[] = { "2025-12-30", "2024-02-29", "2023-02-29", "2025-04-31", "2025-00-10", "2025-13-10",
        "2025-12-00", "2025-12-32", "1000-01-01", "0999-12-31", "1969-12-31", "1900-02-29", "2000-02-29",
        "2025-12-30T18:05:00", "2025-12-30 ", " 2025-12-30", "2025/12/30", "2025-1-30", "2025-12-3", "20251-12-30",
        "-025-12-30", "2025-12-3a", "2025-12", "", "2025-12-30Z" };
    int plain = 0;
    for (const char* text : texts) {
        EXPECT_EQ(describe(feedIsoDate::readDay(text, reader)), describe(reader.dateFromString(text))) << text;
        plain += feedIsoDate::plainDay(text).has_value();
    }
    // Plain are 2025-12-30, 2024-02-29, 1000-01-01, 1969-12-31 and 2000-02-29.
    EXPECT_EQ(plain, 5);
    std::mt19937 random(30);
    for (int i = 0; i < 5000; ++i) {
        char text[24];
        // Months 0 and 13 and days 0 and 32 occur too, so refusals are compared as well as dates.
        std::snprintf(text, sizeof text, "%04lu-%02lu-%02lu", static_cast<unsigned long>(1800 + random() % 400),
            static_cast<unsigned long>(random() % 14), static_cast<unsigned long>(random() % 33));
        ASSERT_EQ(describe(feedIsoDate::readDay(text, reader)), describe(reader.dateFromString(text))) << text;
    }
}

} // namespace
