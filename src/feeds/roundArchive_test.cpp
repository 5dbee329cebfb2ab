/*
 * Checks the archive from feed text to finished days: which days get built, their extremes and
 * check value, copying with and without conversion, and the reading of dates, icon codes and
 * series values. The tests that build days share a fixture that pins the time zone and the clock,
 * because the year built depends on both. Documents are generated, so that an expected value can
 * be computed from its position in the series.
 */
#include "feeds/roundArchive.h"

#include "feeds/cityDay.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/Numbers.h"
#include "platform/base/TimeZone.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writes one series element whose value at position d is value(d), with a line end after every
// tenth value so that two kinds of separator occur.
std::string series(const char* element, const char* from, int count, const std::function<int(int)>& value)
{
    std::string text = std::string("<") + element + " from=\"" + from + "\" count=\"" + std::to_string(count) + "\">";
    for (int d = 0; d < count; ++d)
        text += std::to_string(value(d)) + (d % 10 == 9 ? "\n" : " ");
    return text + "</" + element + ">";
}

// High and low of 800 days from 1 January 2018, with shorter icon and
// precipitation series.
std::string archiveDocument(const char* from = "2018-01-01")
{
    // Highs cycle through 50 to 79 and lows through 30 to 49. Position 365 is the first day of
    // 2019, so the icons end on the second day of that year and the precipitation on its first.
    return "<Archives>" + series("hiArchive", from, 800, [](int d) { return 50 + d % 30; })
        + series("lowArchive", from, 800, [](int d) { return 30 + d % 20; })
        + series("iconArchive", from, 367, [](int d) { return d == 365 ? 300
                                                           : d == 366  ? 1000
                                                                       : -5; })
        + series("precipPArchive", from, 366, [](int d) { return d % 100; }) + "</Archives>";
}

class roundArchiveTest : public ::testing::Test {
protected:
    // 15 June 2020 in Berlin: the archive builds the days of 2019.
    zx::ScopedTimeZone m_zone { *zx::TimeZone::named("Europe/Berlin") };
    // Noon UTC, 14:00 in Berlin, and months away from a change of year.
    zx::ScopedManualClock m_clock { 1592222400.0 };
};

TEST_F(roundArchiveTest, BuildsExactlyTheDaysOfLastYear)
{
    roundArchive archive;
    ASSERT_TRUE(archive.loadFromXML(archiveDocument()));
    const auto& days = archive.m_pItems();
    // The 800 values cover 2018, 2019 and 70 days of 2020; only the middle part is built.
    ASSERT_EQ(days.size(), 365u);
    EXPECT_EQ(archive.series(roundArchive::kHigh)->m_iNumber(), 800);
    double january2019 = zx::Calendar::current().date(2019, 1, 1).timeIntervalSinceReferenceDate();
    EXPECT_EQ(days.front()->m_dDate(), january2019);
    EXPECT_EQ(days.front()->m_iIndex(), 0);
    EXPECT_EQ(days.back()->m_iIndex(), 364);
    // Day 0 is value 365 of the series (2018 has 365 days).
    EXPECT_EQ(days.front()->m_dHi(), 50 + 365 % 30);
    EXPECT_EQ(days.front()->m_dLo(), 30 + 365 % 20);
    // High 55 and low 35 give 110 + 140 = 250.
    EXPECT_EQ(days.front()->m_dHashCode(), 2 * (50 + 365 % 30) + 4 * (30 + 365 % 20));

    // Icons 300, then 1000 or more, then nothing; the shorter series leave the
    // defaults.
    EXPECT_EQ(days[0]->m_iIcon(), 22300);
    EXPECT_EQ(days[1]->m_iIcon(), 20044);
    EXPECT_EQ(days[2]->m_iIcon(), 0);
    // The last precipitation value, 365 % 100 = 65, falls on day 0.
    EXPECT_EQ(days[0]->m_dPPCP(), 65);
    EXPECT_EQ(days[1]->m_dPPCP(), sArchiveItem::kMissing);
    EXPECT_EQ(days[0]->m_dWater(), sArchiveItem::kMissing);
}

TEST_F(roundArchiveTest, ExtremeDaysAndCheckValue)
{
    roundArchive archive;
    ASSERT_TRUE(archive.loadFromXML(archiveDocument()));
    // The highest high (79) first falls on value 389, day 24; later days tie.
    EXPECT_EQ(archive.getExtremeItem(roundArchive::kHighest)->m_iIndex(), 24);
    // The lows first return to 30 at value 380, which is day 15.
    EXPECT_EQ(archive.getExtremeItem(roundArchive::kLowest)->m_dLo(), 30);
    // Day 0 is the only one with a precipitation value; the others hold -999 and lose.
    EXPECT_EQ(archive.getExtremeItem(roundArchive::kWettest)->m_dPPCP(), 65);
    EXPECT_EQ(archive.getExtremeItem(3)->m_iIndex(), 0) << "other kinds answer the first day";

    double sum = 0;
    for (auto& day : archive.m_pItems())
        sum += day->m_dHashCode();
    // Whole numbers of this size add without rounding, so exact equality holds.
    EXPECT_EQ(archive.getCRC(), sum);

    roundArchive same, empty, otherEmpty;
    ASSERT_TRUE(same.loadFromXML(archiveDocument()));
    EXPECT_EQ(archive.compareTo(same), 0);
    EXPECT_EQ(empty.getCRC(), roundArchive::kNoChecksum);
    // Both answer the same kNoChecksum, yet two archives without days do not count as equal.
    EXPECT_EQ(empty.compareTo(otherEmpty), -1);
    EXPECT_EQ(archive.compareTo(empty), -1);
    EXPECT_FALSE(empty.getExtremeItem(roundArchive::kHighest));
}

TEST_F(roundArchiveTest, CopiesConvertToCelsius)
{
    roundArchive source;
    // A series of nothing but spaces holds no values.
    ASSERT_TRUE(source.loadFromXML("<Archives><hiArchive from=\"2018-1-1\">" + std::string(365, ' ')
        + std::string(400 * 3, ' ') + "</hiArchive></Archives>"));
    EXPECT_TRUE(source.m_pItems().empty()) << "no low series, no days";

    std::string days365;
    for (int d = 0; d < 366; ++d)
        days365 += "50 ";
    std::string sea;
    // The missing value sits at position 365, on the one day that is built.
    for (int d = 0; d < 366; ++d)
        sea += d == 365 ? "-999 " : "41 ";
    roundArchive feed;
    ASSERT_TRUE(feed.loadFromXML("<Archives><hiArchive from=\"2018-01-01\">" + days365
        + "</hiArchive><lowArchive from=\"2018-01-01\">" + days365 + "</lowArchive><seaArchive>" + sea
        + "</seaArchive></Archives>"));
    ASSERT_EQ(feed.m_pItems().size(), 1u);

    roundArchive celsius, kept;
    celsius.loadFromArchive(&feed);
    kept.loadFromArchiveEx(&feed, 1);
    // (50 - 32) * 5 / 9 = 10.
    EXPECT_DOUBLE_EQ(celsius.m_pItems()[0]->m_dHi(), 10);
    EXPECT_DOUBLE_EQ(kept.m_pItems()[0]->m_dHi(), 50);
    EXPECT_TRUE(std::isnan(celsius.m_pItems()[0]->m_dWater()));
    // A missing sea temperature becomes not-a-number even when the values are kept.
    EXPECT_TRUE(std::isnan(kept.m_pItems()[0]->m_dWater()));
    EXPECT_EQ(kept.m_pItems()[0]->m_dHashCode(), feed.m_pItems()[0]->m_dHashCode());
    EXPECT_EQ(celsius.m_pItems()[0]->m_dHashCode(), feed.m_pItems()[0]->m_dHashCode()) << "copied, not recomputed";
    EXPECT_EQ(celsius.m_pItems()[0]->m_dPAmount(), sArchiveItem::kMissing);

    celsius.loadFromArchive(nullptr);
    EXPECT_TRUE(celsius.m_pItems().empty());
}

TEST_F(roundArchiveTest, SeriesThatCannotBuildTheYear)
{
    struct Case {
        const char* what;
        std::string document;
    };
    // From 2019-03-01, the start comes out at -59. From 2010-01-01, the 800 values end in March
    // 2012, while 2019 begins at position 3287.
    const Case cases[] = {
        // Its first value would lie before the series: nothing is read before it.
        { "starts after 1 January of last year", archiveDocument("2019-03-01") },
        { "date without a day", archiveDocument("2018-01") },
        { "date that is no date", archiveDocument("yesterday") },
        { "month out of range", archiveDocument("2018-13-01") },
        { "too short to reach last year", archiveDocument("2010-01-01") },
    };
    for (const auto& c : cases) {
        roundArchive archive;
        // The documents are well-formed XML, so what fails here is the building of days, not the
        // parse.
        archive.loadFromXML(c.document);
        EXPECT_TRUE(archive.m_pItems().empty()) << c.what;
        EXPECT_EQ(archive.getCRC(), roundArchive::kNoChecksum) << c.what;
    }
}

// A day's icon code names the same picture as its code written "d%03d" and
// read as an extended icon name, for every code.
TEST(roundArchive, DayIconsAreTheDaytimePicturesOfTheirCodes)
{
    // INT32_MAX plus the icon base would overflow, so such codes have to be turned away before the
    // addition.
    std::vector<int32_t> codes { INT32_MIN, INT32_MIN + 1, -1000000, INT32_MAX, INT32_MAX - 1, 1000000 };
    // Crosses both limits of the daytime range, 0 and 999.
    for (int32_t code = -1100; code <= 1100; ++code)
        codes.push_back(code);
    for (int32_t code : codes) {
        // The longest text, "d-2147483648", takes 12 characters and the terminating null.
        char text[24];
        std::snprintf(text, sizeof text, "d%03d", code);
        EXPECT_EQ(roundArchive::dayIcon(code), 20000 + cityDay::iconForecaFromString(std::string(text))) << code;
    }
}

TEST(roundArchive, DateTexts)
{
    zx::ScopedTimeZone zone(*zx::TimeZone::named("Europe/Berlin"));
    EXPECT_EQ(roundArchive::arDateFromString("2019-1-1"),
        zx::Calendar::current().date(2019, 1, 1).timeIntervalSinceReferenceDate());
    EXPECT_FALSE(roundArchive::arDateFromString(""));
    EXPECT_FALSE(roundArchive::arDateFromString("2019-01"));
    EXPECT_FALSE(roundArchive::arDateFromString("2019-01-x"));
    // The leading dash leaves an empty year, which does not count as digits.
    EXPECT_FALSE(roundArchive::arDateFromString("-1-1"));
}

// A series' values read as the feed's number reader reads each piece between
// the separators, whatever the piece: short numbers, read as they are
// scanned, and every other kind.
TEST(roundArchive, SeriesValuesReadAsTheNumberReaderReadsEachPiece)
{
    // 999999999 has the most digits that are read while scanning, 1000000000 is the first to need
    // the general reader, and 4294967297 would wrap to 1 in 32 bits. Vertical tab and form feed
    // are no separators, so they stay part of their piece.
    const std::vector<std::string> pieces { "0", "7", "-7", "30", "007", "-0", "999999999", "-999999999", "1000000000",
        "2147483647", "2147483648", "-2147483649", "4294967297", "99999999999999999999", "+5", "-", "--1", "3.5",
        "12abc", "abc", "1-2", "nan", "0x10", "5\xff", "\v5", "5\f" };
    const std::vector<std::string> separators { " ", "\n", "  \t", "\r\n" };
    std::string text = "\n";
    std::vector<int32_t> expected;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The separators take turns; a run of two or three characters must not yield empty values
        // between pieces.
        text += pieces[i] + separators[i % separators.size()];
        expected.push_back(zx::intValue(pieces[i]));
    }
    roundArchive archive;
    archive.setValues(text);
    EXPECT_EQ(archive.m_pVector(), expected);
    // The last piece ends the text.
    archive.setValues(" 12 -40");
    // The end of the text closes -40, with no separator after it.
    EXPECT_EQ(archive.m_pVector(), (std::vector<int32_t> { 12, -40 }));
    archive.setValues(" \n ");
    // Earlier values are gone even when the new text holds none.
    EXPECT_TRUE(archive.m_pVector().empty());
}

} // namespace
