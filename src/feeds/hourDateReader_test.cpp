#include "feeds/hourDateReader.h"

#include "feeds/FeedsTestSupport.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

zx::DateFormatter generalFormatter(const zx::TimeZone& zone)
{
    return zx::DateFormatter(hourDateReader::kPattern, zone, zx::Locale("en_US_POSIX"));
}

std::vector<zx::TimeZone> zones()
{
    std::vector<zx::TimeZone> list;
    // Summer time in the north and in the south, half-hour zones, a half-hour
    // summer shift, and none at all.
    for (const char* name : { "America/New_York", "Australia/Sydney", "Asia/Kolkata", "Australia/Lord_Howe",
             "America/St_Johns", "Europe/London", "GMT" })
        list.push_back(*zx::TimeZone::named(name));
    return list;
}

std::string dateText(const std::optional<zx::Date>& date)
{
    return date ? std::to_string(date->timeIntervalSince1970()) : "none";
}

class hourDateReaderTest : public ::testing::Test {
protected:
    zx::ScopedManualClock m_clock { gmt(2025, 12, 31, 12) };
};

// Texts in the feed's form and texts in every other form, in zones with and
// without summer time: the reader gives each the general formatter's date.
TEST_F(hourDateReaderTest, EveryTextGetsTheGeneralFormattersDate)
{
    struct Case {
        const char* text;
        bool feedForm;
    };
    const Case cases[] = {
        { "12/31/25 3:00 PM", true },
        { "1/1/26 12:00 AM", true }, // midnight
        { "1/1/26 12:30 PM", true }, // noon
        { "1/1/26 0:15 AM", true }, // an hour 0 is read as midnight too
        { "1/1/26 0:15 PM", true },
        { "01/09/26 09:05 AM", true },
        { "3/14/21 2:30 AM", true }, // skipped by the spring change in New York
        { "3/14/21 3:00 AM", true },
        { "11/7/21 1:30 AM", true }, // comes twice at the autumn change in New York
        { "11/7/21 2:00 AM", true },
        { "10/3/21 2:30 AM", true }, // skipped in Sydney
        { "4/4/21 2:30 AM", true }, // comes twice in Sydney
        { "3/28/21 1:30 AM", true }, // skipped in London
        { "2/29/24 6:00 PM", true }, // a leap day
        { "2/29/25 6:00 PM", true }, // not one
        { "4/31/25 1:00 AM", true },
        { "13/1/25 1:00 AM", true },
        { "0/1/25 1:00 AM", true },
        { "1/0/25 1:00 AM", true },
        { "1/1/25 13:00 PM", true },
        { "1/1/25 1:60 AM", true },
        { "1/1/45 1:00 AM", true }, // the two-digit year window: 2045
        { "1/1/46 1:00 AM", true }, // 1946
        { "1/1/00 1:00 AM", true },
        { "1/1/99 1:00 AM", true },
        { "12/31/25 3:00 pm", false },
        { "12/31/25 3:00 Am", false },
        { "12/31/25  3:00 PM", false },
        { "12/31/25 3:00PM", false },
        { " 12/31/25 3:00 PM", false },
        { "12/31/25 3:00 PM ", false },
        { "12/31/2025 3:00 PM", false },
        { "12/31/125 3:00 PM", false },
        { "012/31/25 3:00 PM", false },
        { "12/31/25 003:00 PM", false },
        { "12/31/25 3:0 PM", false },
        { "12/31/25 3:000 PM", false },
        { "12/31/5 3:00 PM", false },
        { "12/31/25 3:00", false },
        { "12/31/25 3:00 P", false },
        { "12/31/25 3:00 PMX", false },
        { "12/31/25 3 PM", false },
        { "12-31-25 3:00 PM", false },
        { "12.31.25 3:00 PM", false },
        { "2025-12-30T18:05:00", false }, // the feed's other times
        { "12\xe2\x88\x95"
          "31\xe2\x88\x95"
          "25 3:00 PM",
            false }, // division slashes
        { "12/31/25", false },
        { "", false },
        { "PM", false },
        { "a/b/cd e:fg PM", false },
        { "99999999999/1/25 1:00 AM", false },
    };
    for (const zx::TimeZone& zone : zones()) {
        hourDateReader reader(zone);
        auto formatter = generalFormatter(zone);
        for (const Case& c : cases) {
            EXPECT_EQ(hourDateReader::canonicalFields(c.text).has_value(), c.feedForm) << c.text;
            auto expected = formatter.dateFromString(c.text);
            auto got = reader.dateFromString(c.text);
            EXPECT_EQ(dateText(got), dateText(expected)) << c.text << " in " << zone.name();
        }
    }
}

// Every hour of two years (one a leap year), written as the feed writes it,
// reads to the same moment either way, across every clock change of each zone.
TEST_F(hourDateReaderTest, EveryHourOfTwoYearsReadsToTheSameMoment)
{
    for (const zx::TimeZone& zone : zones()) {
        hourDateReader reader(zone);
        auto formatter = generalFormatter(zone);
        zx::Calendar calendar(zone);
        int fastForm = 0;
        for (int year : { 2021, 2024 }) {
            for (double t = gmt(year, 1, 1); t < gmt(year + 1, 1, 1); t += 1800) {
                auto c = calendar.components(zx::Date(t));
                int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
                char text[40];
                std::snprintf(text, sizeof text, "%d/%d/%02d %d:%02d %s", c.month, c.day, c.year % 100, hour12,
                    c.minute, c.hour < 12 ? "AM" : "PM");
                fastForm += hourDateReader::canonicalFields(text).has_value();
                auto expected = formatter.dateFromString(text);
                ASSERT_TRUE(expected) << text;
                ASSERT_EQ(dateText(reader.dateFromString(text)), dateText(expected)) << text << " in " << zone.name();
            }
        }
        EXPECT_GT(fastForm, 2 * 365 * 48);
    }
}

TEST_F(hourDateReaderTest, HoursReadOutOfOrderAcrossTheClockChanges)
{
    // One reader, as one feed has, meeting hours either side of each clock
    // change in turn, backwards, and at random: what it learnt of one span of
    // the zone's offset must not carry over to another.
    for (const zx::TimeZone& zone : zones()) {
        hourDateReader reader(zone);
        auto formatter = generalFormatter(zone);
        zx::Calendar calendar(zone);
        std::vector<double> moments;
        for (double t = gmt(2021, 1, 1); t < gmt(2022, 1, 1); t += 1800) {
            double later = t + 1800;
            if (zone.secondsFromGMT(zx::Date(t)) == zone.secondsFromGMT(zx::Date(later)))
                continue;
            // A change: the hours from a day before to a day after it, last first.
            for (double u = later + 86400; u >= t - 86400; u -= 1800)
                moments.push_back(u);
            moments.push_back(t - 40 * 86400);
            moments.push_back(later);
        }
        std::mt19937 random(26);
        for (int i = 0; i < 3000; ++i)
            moments.push_back(gmt(2024, 1, 1) + 1800.0 * (random() % (366 * 48)));
        for (double t : moments) {
            auto c = calendar.components(zx::Date(t));
            int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
            char text[40];
            std::snprintf(text, sizeof text, "%d/%d/%02d %d:%02d %s", c.month, c.day, c.year % 100, hour12, c.minute,
                c.hour < 12 ? "AM" : "PM");
            ASSERT_EQ(dateText(reader.dateFromString(text)), dateText(formatter.dateFromString(text)))
                << text << " in " << zone.name();
        }
    }
}

} // namespace
