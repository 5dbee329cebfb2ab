/*
 * Hands XML text to cityCodeParser::parseFeed and checks the forecast that comes back, from header
 * fields and items down to the separate readers for tides, air quality and the yearly archive. A
 * test takes its feed from a fixture, from a string built on the spot or from the sample service,
 * then looks items up by type and index. Expected moments are written with local() or gmt(), so a
 * date read in the wrong zone shows up. The fixture class holds the zone and the clock still, and
 * the comparisons with zx::Date::now() depend on that. Malformed XML must give no forecast, while
 * a bad value in sound XML must cost just its own field.
 */
#include "feeds/cityCodeParser.h"

#include "feeds/airQuality.h"
#include "feeds/cityDay.h"
#include "feeds/roundArchive.h"
#include "feeds/tideParser.h"

#include "feeds/FeedsTestSupport.h"
#include "sample-service/SampleForecastFeed.h"
#include "sample-service/SamplePlaces.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"

#include <gtest/gtest.h>

namespace {

// The calendar is read at the call, so the result depends on the zone then in force. Under the
// fixture's New York zone local(2020, 12, 30) is 05:00 GMT, five hours after gmt(2020, 12, 30).
double local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return zx::Calendar::current().date(year, month, day, hour, minute).timeIntervalSince1970();
}

// Keeps the order of m_pDays(), so comparing the list checks the order of the sections as well as
// their number.
std::vector<int32_t> types(const cityCode& forecast)
{
    std::vector<int32_t> list;
    for (auto& item : forecast.m_pDays())
        list.push_back(item->getType());
    return list;
}

// The device in New York on the last day of 2020.
class cityCodeParserTest : public FeedsTest {
protected:
    // Meant for feeds that should parse: the parser's error text goes into the failure message.
    // EXPECT does not end the test and null is still returned, so a caller that goes on should
    // assert the pointer before using it.
    std::shared_ptr<cityCode> parse(const std::string& bytes, int32_t disable = 0)
    {
        std::string error;
        auto forecast = cityCodeParser::parseFeed(bytes, disable, &error, cityCode::Units {});
        EXPECT_TRUE(forecast) << error;
        return forecast;
    }
    // The index counts from 0 among the items of that type, not over the whole list. The result is
    // null when there is no such item.
    std::shared_ptr<cityDay> item(const cityCode& forecast, int32_t type, int32_t index = 0)
    {
        return forecast.getObjectByType(type, index);
    }

    // In force for the whole test, since gtest builds a new fixture object for each one. New York
    // is five hours behind GMT in December but four in May, and both months occur in the expected
    // values.
    zx::ScopedTimeZone m_zone { *zx::TimeZone::named("America/New_York") };
    // Stands still, so now() in a test equals the now() that the parser saw. Noon GMT is 07:00 in
    // New York, the same calendar day in both zones.
    zx::ScopedManualClock m_clock { gmt(2020, 12, 31, 12) };
};

TEST_F(cityCodeParserTest, ReadsEverySectionOfTheFullFeedInOrder)
{
    auto forecast = parse(fixture("forecast-full.xml"));
    ASSERT_TRUE(forecast);
    // The current conditions come first and two days follow, which other tests reach as
    // m_pDays()[1] and [2]. Hours are type 5 and give three items. The tests that switch sections
    // off count on these 14 entries, so a change to the fixture reaches them too.
    EXPECT_EQ(types(*forecast), (std::vector<int32_t> { 1, 2, 2, 5, 5, 5, 6, 16, 7, 8, 14, 15, 17, 19 }));

    EXPECT_EQ(forecast->m_sLocName(), "New York");
    EXPECT_EQ(forecast->m_sLocNameG(), "Manhattan");
    EXPECT_EQ(forecast->m_sLocCodeForeca(), "102-5128581");
    EXPECT_EQ(forecast->m_sEuroAlert(), "1");
    EXPECT_FALSE(forecast->m_sAlertStorm()) << "an empty header element leaves the field";
    EXPECT_EQ(forecast->m_sEuroRadar(), "0");
    EXPECT_DOUBLE_EQ(forecast->m_dLat(), 40.7143);
    EXPECT_DOUBLE_EQ(forecast->m_dLon(), -74.006);
    EXPECT_EQ(forecast->m_GMT(), -5);
    // The same offset in minutes: -5 * 60 = -300.
    EXPECT_EQ(forecast->m_GMTMin(), -300);
    ASSERT_TRUE(forecast->m_pdtSupplied());
    // The issue date reads as midnight in New York and lies a day before the clock's date. The
    // dates of the day items count from it, not from the clock.
    EXPECT_EQ(forecast->m_pdtSupplied()->timeIntervalSince1970(), local(2020, 12, 30));
}

TEST_F(cityCodeParserTest, CurrentConditions)
{
    auto forecast = parse(fixture("forecast-full.xml"));
    auto cc = item(*forecast, cityCode::kCurrent);
    ASSERT_TRUE(cc);
    ASSERT_TRUE(cc->m_dt());
    // The observation time is GMT text, hence gmt() although the device is in New York, where the
    // same reading in May would be four hours later.
    EXPECT_EQ(cc->m_dt()->timeIntervalSince1970(), gmt(2020, 5, 14, 22, 53));
    EXPECT_EQ(cc->getIconForeca(), 2200);
    EXPECT_EQ(cc->getIcon2(), 1004);
    EXPECT_EQ(cc->getHiF(), 38.3);
    EXPECT_EQ(cc->getWindChillF(), 32.7);
    EXPECT_EQ(cc->getHeatIndexF(), cityDay::kUnknown) << "empty HEATINDEXF leaves the value";
    EXPECT_EQ(cc->m_iPressure(), 1008);
    EXPECT_EQ(cc->m_iPressureSeaLevel(), 1016);
    EXPECT_EQ(cc->m_dWindSpeed(), 0.0) << "a calm wind stops the wind";
    EXPECT_FALSE(cc->m_strWindText()) << "and leaves its text";
    EXPECT_EQ(cc->m_eccDayPart(), 2);
    EXPECT_EQ(cc->m_watertempF(), 48);
    EXPECT_EQ(cc->m_iGeoIndex(), 3);
    EXPECT_EQ(cc->m_iUv(), 1);
}

TEST_F(cityCodeParserTest, DaysWithTheirDatesAndParts)
{
    auto forecast = parse(fixture("forecast-full.xml"));
    // Index 1 steps over the current conditions at the front of the list.
    auto today = forecast->m_pDays()[1];
    ASSERT_TRUE(today->m_dt());
    // One clock reading, 01:01, taken in two zones: m_dt() is 01:01 in New York and m_dt0() is
    // 01:01 GMT, so here they lie 5 * 3600 = 18000 seconds apart.
    EXPECT_EQ(today->m_dt()->timeIntervalSince1970(), local(2020, 12, 30, 1, 1));
    EXPECT_EQ(today->m_dt0()->timeIntervalSince1970(), gmt(2020, 12, 30, 1, 1));
    EXPECT_EQ(today->m_strSunr(), "07:18 AM");
    EXPECT_EQ(today->m_strMoonp(), "Full Moon");
    EXPECT_EQ(today->getMoonPhaseIdx(), 4);
    EXPECT_EQ(today->m_iSunLen(), 33420);
    EXPECT_EQ(today->m_iPpcp(), 10) << "the night part's value comes last";
    EXPECT_EQ(today->m_iHmid(), 60);
    EXPECT_EQ(today->m_strWindText(), "WSW");
    EXPECT_EQ(today->m_dWindSpeed(), 18);

    // Day 2 of an issue date of 30 December falls on New Year's Day.
    auto dayTwo = forecast->m_pDays()[2];
    EXPECT_EQ(dayTwo->m_d(), 2);
    EXPECT_EQ(dayTwo->m_dt()->timeIntervalSince1970(), local(2021, 1, 1, 1, 1));
    EXPECT_EQ(dayTwo->m_dt0()->timeIntervalSince1970(), gmt(2021, 1, 1, 1, 1));
}

TEST_F(cityCodeParserTest, NightPartCarriesOverAndKeepsTheDaysIcon)
{
    auto forecast = parse(fixture("forecast-full.xml"));
    auto today = forecast->m_pDays()[1];
    EXPECT_EQ(today->getM_text(), "Mostly Cloudy");
    EXPECT_EQ(today->getM_nightText(), "Partly Cloudy");
    EXPECT_EQ(today->getIcon(), 28) << "the night part's icon is ignored";

    // Day 2 begins without a part: it continues in the night part where day 0
    // ended.
    auto dayTwo = forecast->m_pDays()[2];
    // Were the part set back to day at each new element, "Clear" would be taken for the day's text
    // instead of the night's.
    EXPECT_EQ(dayTwo->getM_nightText(), "Clear");
    EXPECT_EQ(dayTwo->getM_text(), "Sunny");
    EXPECT_EQ(dayTwo->getIcon(), 32);
}

TEST_F(cityCodeParserTest, HoursAlertsArchivesAndQuakes)
{
    auto forecast = parse(fixture("forecast-full.xml"));
    auto hour = item(*forecast, cityCode::kHour);
    ASSERT_TRUE(hour->m_dt());
    EXPECT_EQ(hour->m_dt()->timeIntervalSince1970(), local(2020, 12, 30, 23));
    EXPECT_EQ(hour->m_dWindSpeed(), 9);
    EXPECT_EQ(hour->m_strWindText(), "NW");
    EXPECT_EQ(hour->getWindChillF(), 31.1);
    EXPECT_EQ(hour->m_iClc(), 20);
    EXPECT_EQ(item(*forecast, cityCode::kHour, 1)->m_dWindSpeed(), 0.0) << "calm in any letter case";
    // The comparison holds because the clock stands still: the item is dated now() when it is
    // made, and the unreadable time changes nothing.
    EXPECT_EQ(item(*forecast, cityCode::kHour, 2)->m_dt(), zx::Date::now()) << "a time that does not read leaves it";

    auto warning = item(*forecast, cityCode::kWatchWarning);
    EXPECT_EQ(warning->m_dtAlertBegin()->timeIntervalSince1970(), gmt(2020, 12, 30, 22));
    // 22:00 GMT is 17:00 in New York, still 30 December. The day is the device zone's, but it is
    // written as midnight GMT and not as New York's own midnight, which would be 05:00 GMT.
    EXPECT_EQ(warning->m_dtAlertDateBegin()->timeIntervalSince1970(), gmt(2020, 12, 30)) << "New York's day";
    EXPECT_EQ(warning->m_dtAlertEnd()->timeIntervalSince1970(), gmt(2020, 12, 31, 10));
    // The end at 10:00 GMT is 05:00 in New York on the 31st. Its day runs to the last second,
    // again on the GMT scale, so the final day counts in full.
    EXPECT_EQ(warning->m_dtAlertDateEnd()->timeIntervalSince1970(), gmt(2020, 12, 31, 23, 59, 59));
    EXPECT_EQ(warning->m_strAlertType(), "WS.W");
    EXPECT_EQ(warning->m_idAlarmH(), 17);
    EXPECT_EQ(warning->m_strAlertText(), "Heavy snow expected tonight.");
    EXPECT_EQ(item(*forecast, cityCode::kAlertDay)->m_strAlertText(), "Heat advisory");

    auto temperatures = item(*forecast, cityCode::kTemperatureArchive);
    ASSERT_TRUE(temperatures->m_parrHours());
    // Hours and values run in parallel: hour 0 has the value 3 and hour 12 has 15. An entry
    // without a value must be dropped from both lists, or the indexes would no longer match.
    EXPECT_EQ(*temperatures->m_parrHours(), (std::vector<int32_t> { 0, 12 })) << "t12 under 12; t13 has no value";
    EXPECT_EQ(*temperatures->m_parrValues(), (std::vector<int32_t> { 3, 15 }));
    EXPECT_EQ(item(*forecast, cityCode::kPressureArchive)->m_parrHours()->size(), 3u);

    EXPECT_EQ(item(*forecast, cityCode::kEarthquakes)->m_arrEQItems().size(), 2u);
}

// The items of these sections carry the result of a reader of their own, reached through a
// pointer. The pointers are asserted before use, since a section that was not read must fail the
// test and not crash it.
TEST_F(cityCodeParserTest, SectionsGoToTheirReaders)
{
    auto forecast = parse(fixture("forecast-full.xml"));
    auto archive = item(*forecast, cityCode::kArchive365)->m_pRoundArchive();
    ASSERT_TRUE(archive);
    // The size is asserted and not just expected, because the lines below index into the list.
    ASSERT_EQ(archive->m_pItems().size(), 3u) << "30 December 2018 to 3 January 2019 gives three days of 2019";
    EXPECT_EQ(archive->m_pItems()[0]->m_dHi(), 44);
    EXPECT_EQ(archive->m_pItems()[0]->m_iIcon(), 22300);
    EXPECT_EQ(archive->m_pItems()[0]->m_dWater(), 47);
    // A day without a water value holds kMissing, so code that uses the number has to compare it
    // with that first.
    EXPECT_EQ(archive->m_pItems()[1]->m_dWater(), sArchiveItem::kMissing);

    auto tide = item(*forecast, cityCode::kTide)->m_pTideParser();
    ASSERT_TRUE(tide);
    EXPECT_TRUE(tide->m_blExternalDataMode());
    EXPECT_EQ(tide->getTides().size(), 2u);
    EXPECT_EQ(tide->getAstro().size(), 1u);
    // This offset is in seconds, against hours and minutes in the header: -5 * 3600 = -18000.
    EXPECT_EQ(tide->getTimeZoneOffset(), -18000);
    // The last five arguments can be left empty or null when a caller wants just the points. at()
    // throws if no item was read, which fails the test cleanly.
    auto points = tide->decodeItem(tide->m_items().at(0), std::nullopt, std::nullopt, nullptr, nullptr, nullptr);
    EXPECT_EQ(points, (std::vector<int32_t> { 100, 103, 102, 102, 92 }));

    auto air = item(*forecast, cityCode::kAirQuality)->m_pAirQuality();
    ASSERT_TRUE(air);
    EXPECT_EQ(air->getCount(), 2);
}

// The bits are tried one at a time. The four types have one item each in the full feed, so 14
// items become 13.
TEST_F(cityCodeParserTest, DisableBitsSkipTheirSections)
{
    struct Case {
        int32_t bits;
        int32_t skippedType;
    };
    for (auto [bits, skipped] : { Case { 1, cityCode::kEarthquakes }, Case { 64, cityCode::kArchive365 },
             Case { 128, cityCode::kTide }, Case { 512, cityCode::kAirQuality } }) {
        auto forecast = parse(fixture("forecast-full.xml"), bits);
        auto list = types(*forecast);
        EXPECT_EQ(std::count(list.begin(), list.end(), skipped), 0) << bits;
        EXPECT_EQ(list.size(), 13u) << "every other section is read, bits " << bits;
        // Air quality ends the list and the tide stands just before it. Skipping air quality
        // therefore leaves the tide at the end, and skipping another section changes nothing
        // there.
        EXPECT_EQ(list.back(), skipped == cityCode::kAirQuality ? cityCode::kTide : cityCode::kAirQuality) << bits;
    }
}

// An empty offset counts as 0, unlike an empty header text, which leaves its field unset. The
// hours beside it are not used to fill in the minutes.
TEST_F(cityCodeParserTest, OffsetsOfEmptyElementsAreZero)
{
    auto forecast = parse("<weather><GMT>-5</GMT><GMTMin></GMTMin></weather>");
    EXPECT_EQ(forecast->m_GMT(), -5);
    EXPECT_EQ(forecast->m_GMTMin(), 0);
}

// A value whose text comes in several runs (cut by a comment, a CDATA
// section or a character reference) reads as the same text in one run.
TEST_F(cityCodeParserTest, AValueInSeveralRunsReadsAsInOne)
{
    // In the first pair &#32; is a space, so "New", " " and "York" must join to "New York".
    // Storing each run by itself would keep just the last piece, and trimming each run would lose
    // the space. The digits 7 and 1 must likewise join to 71 before they become a number.
    const std::pair<const char*, const char*> cases[] = {
        { "<LN>New York</LN><hmid>71</hmid>", "<LN>New<!-- a -->&#32;York</LN><hmid>7<!-- b -->1</hmid>" },
        { "<LN>Berlin</LN><hmid>5</hmid>", "<LN><![CDATA[Ber]]>lin</LN><hmid><![CDATA[5]]></hmid>" },
    };
    for (const auto& [whole, cut] : cases) {
        // The same elements stand under the root and inside cc, because LN is a header field while
        // hmid belongs to an item.
        auto one = parse(std::string("<weather>") + whole + "<cc>" + whole + "</cc></weather>");
        auto several = parse(std::string("<weather>") + cut + "<cc>" + cut + "</cc></weather>");
        ASSERT_TRUE(one && several) << cut;
        EXPECT_EQ(several->m_sLocName(), one->m_sLocName()) << cut;
        // Equality alone would also hold if both feeds had lost the name.
        EXPECT_TRUE(several->m_sLocName()) << cut;
        auto a = item(*one, cityCode::kCurrent), b = item(*several, cityCode::kCurrent);
        ASSERT_TRUE(a && b) << cut;
        EXPECT_EQ(b->m_iHmid(), a->m_iHmid()) << cut;
        // For the same reason the number must differ from unknown, since two unknown values are
        // equal as well.
        EXPECT_NE(b->m_iHmid(), cityDay::kUnknownInt) << cut;
    }
}

TEST_F(cityCodeParserTest, ObservationTimes)
{
    struct Case {
        const char* lsup;
        std::optional<double> expected;
    };
    // On the 12-hour clock 12:05 PM stays 12:05 and 12:05 AM becomes 00:05. The text is taken as
    // GMT with or without the word behind it. Without the seconds, the AM or PM, or the year, the
    // time is not taken.
    const Case cases[] = {
        { "5/14/2020 10:53:00 PM", gmt(2020, 5, 14, 22, 53) },
        { "5/14/2020 12:05:00 PM", gmt(2020, 5, 14, 12, 5) },
        { "5/14/2020 12:05:00 AM", gmt(2020, 5, 14, 0, 5) },
        { "5/14/2020 10:53:00 AM GMT", gmt(2020, 5, 14, 10, 53) },
        { "5/14/2020 10:53 PM", std::nullopt },
        { "5/14/2020 10:53:00", std::nullopt },
        { "5/14 10:53:00 PM", std::nullopt },
    };
    for (const auto& c : cases) {
        auto forecast = parse(std::string("<weather><cc><lsup>") + c.lsup + "</lsup></cc></weather>");
        auto cc = item(*forecast, cityCode::kCurrent);
        ASSERT_TRUE(cc) << c.lsup;
        // With value_or() a missing date fails the comparison, where reading an empty optional
        // would be undefined or throw.
        if (c.expected)
            EXPECT_EQ(cc->m_dt().value_or(zx::Date()).timeIntervalSince1970(), *c.expected) << c.lsup;
        else
            EXPECT_EQ(cc->m_dt(), zx::Date::now()) << c.lsup << " leaves the time as the item was made";
    }
}

TEST_F(cityCodeParserTest, BulletinIsCutBehindItsHeader)
{
    struct Case {
        const char* bulletin;
        const char* expected;
    };
    // A line break in an attribute has to be written &#10;, since XML turns a literal one into a
    // space. With a comma close behind the year the text is cut through the end of that line. With
    // the comma far off, just the part through the year goes. Without the year nothing is cut, and
    // a text that is the year alone ends empty.
    const Case cases[] = {
        { "Issued 2020, abc&#10;warning text", "warning text" },
        { "No year here, abc&#10;warning", "No year here, abc\nwarning" },
        { "2020 and a comma far away, then&#10;text", " and a comma far away, then\ntext" },
        { "2020", "" },
    };
    for (const auto& c : cases) {
        auto forecast = parse(std::string("<weather><WatchesWarnings Bulletin=\"") + c.bulletin + "\"/></weather>");
        EXPECT_EQ(item(*forecast, cityCode::kWatchWarning)->m_strAlertText(), c.expected) << c.bulletin;
    }
    // Every bulletin of one feed is cut behind the same year.
    auto forecast = parse("<weather><WatchesWarnings Bulletin=\"Issued 2020, a&#10;first\"/>"
                          "<WatchesWarnings Bulletin=\"Issued 2020, b&#10;second\"/></weather>");
    // If the first bulletin changed what is searched for, the second would keep its header.
    EXPECT_EQ(item(*forecast, cityCode::kWatchWarning, 0)->m_strAlertText(), "first");
    EXPECT_EQ(item(*forecast, cityCode::kWatchWarning, 1)->m_strAlertText(), "second");
}

TEST(cityCodeParser, AlertDates)
{
    // This is a plain TEST without the New York fixture, so it sets its own zone. Tokyo is nine
    // hours ahead of GMT, which puts 20:30 GMT at 05:30 of the next day.
    zx::ScopedTimeZone zone(*zx::TimeZone::named("Asia/Tokyo"));
    struct Case {
        const char* text;
        int32_t mode;
        std::optional<double> expected;
    };
    // The numbers are a two-digit year, month, day, hour, minute and second in GMT. Mode 1 gives
    // the moment itself, mode 3 the last second of its day, modes 0 and 2 its midnight. The mode 2
    // row shows whose day is meant: 05:30 on the 15th in Tokyo gives 15 May, written as midnight
    // GMT. A text without the time, or with a number too large for 32 bits, gives no date instead
    // of a wrapped one.
    const Case cases[] = {
        { "20:05:14:10:30:00", 1, gmt(2020, 5, 14, 10, 30) },
        { "20:05:14:10:30:00", 3, gmt(2020, 5, 14, 23, 59, 59) },
        { "20:05:14:10:30:00", 0, gmt(2020, 5, 14) },
        { "20:05:14:20:30:00", 2, gmt(2020, 5, 15) }, // already 15 May in Tokyo
        { "20:05:14", 1, std::nullopt },
        { "", 1, std::nullopt },
        { "99999999999:1:1:0:0:0", 1, std::nullopt },
    };
    for (const auto& c : cases) {
        auto date = cityCodeParser::parseAlertDate(std::string(c.text), c.mode);
        if (c.expected)
            EXPECT_EQ(date.value_or(zx::Date()).timeIntervalSince1970(), *c.expected) << c.text << " mode " << c.mode;
        else
            EXPECT_FALSE(date) << c.text;
    }
    // No text at all is answered like an empty one.
    EXPECT_FALSE(cityCodeParser::parseAlertDate(std::nullopt, 1));
}

// The parser is called directly because parse() expects success. A null forecast has to come with
// an error text, so that a caller has something to report.
TEST_F(cityCodeParserTest, MalformedFeedsYieldNoForecastAndAnError)
{
    for (const char* name :
        { "forecast-truncated.xml", "forecast-doctype.xml", "forecast-mismatched.xml", "forecast-not-xml.txt" }) {
        // A new string for each file, so an error left by the one before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(cityCodeParser::parseFeed(fixture(name), 0, &error, cityCode::Units {})) << name;
        EXPECT_NE(error, "") << name;
    }
}

// Left in place, the override would show the letters behind it backwards, so "gpj.exe" would
// appear as "exe.jpg" on the screen. The control characters are removed and the other letters stay
// in their stored order.
TEST_F(cityCodeParserTest, NamesLoseTheDirectionControlsThatWouldMakeThemReadOtherwise)
{
    // A right-to-left override (U+202E) and a first-strong isolate (U+2068)
    // with its closing pop (U+2069).
    auto forecast = parse("<weather><loc><LN>evil \xE2\x80\xAEgpj.exe</LN><LN_w>\xE2\x81\xA8West\xE2\x81\xA9</LN_w>"
                          "</loc><cc><tmp>5</tmp></cc></weather>");
    ASSERT_TRUE(forecast);
    EXPECT_EQ(forecast->m_sLocName(), "evil gpj.exe");
    EXPECT_EQ(forecast->m_sLocNameW(), "West");
}

// The lookalikes carry other values than the real elements, so a wrong match shows up below: tmp
// is 5, while TMP, tmpX, tm and mp hold 99 down to 96. The accented letter is written as bytes,
// and the literal is split behind it because the c that follows is a hex digit and would be drawn
// into the escape. The name of 300 letters tries a length far beyond the known names.
TEST_F(cityCodeParserTest, ElementsThatOnlyResembleKnownOnesAreIgnored)
{
    // Other case, prefixes, extensions, bytes beyond ASCII, a qualified name
    // and names the parser never heard of, around and between the real ones.
    auto forecast = parse("<weather><loc><LN>Real</LN><LN_>a</LN_><L>b</L><LNx>c</LNx><ln>d</ln>"
                          "<LN_w>West</LN_w><LN_W>e</LN_W></loc>"
                          "<cc><tmp>5</tmp><TMP>99</TMP><tmpX>98</tmpX><tm>97</tm><mp>96</mp>"
                          "<ns:hmid xmlns:ns=\"urn:x\">77</ns:hmid><hmid>40</hmid><hmi>76</hmi>"
                          "<ppcpp>3</ppcpp><ppcp>20</ppcp><p\xC3\xA9"
                          "cp>4</p\xC3\xA9"
                          "cp><rr>1</rr><r>1012</r>"
                          "<unknown><ui>2</ui></unknown><UI>9</UI><"
        + std::string(300, 'u') + ">7</" + std::string(300, 'u')
        + "></cc>"
          "<hbhf><hday dt=\"12/31/20 1:00 PM\"><h>55</h><H>1</H><hh>2</hh>"
          "<Hday>x</Hday><hday_>y</hday_></hday></hbhf></weather>");
    ASSERT_TRUE(forecast);
    // Hday and hday_ inside the hour must not start items of their own, so there is one hour and
    // not three.
    EXPECT_EQ(types(*forecast), (std::vector<int32_t> { cityCode::kCurrent, cityCode::kHour }));
    EXPECT_EQ(forecast->m_sLocName(), "Real");
    EXPECT_EQ(forecast->m_sLocNameW(), "West");
    auto cc = item(*forecast, cityCode::kCurrent);
    ASSERT_TRUE(cc);
    EXPECT_EQ(cc->getHi(), 5);
    EXPECT_EQ(cc->m_iHmid(), 40);
    EXPECT_EQ(cc->m_iPpcp(), 20);
    EXPECT_EQ(cc->m_iPressure(), 1012);
    // The UI element comes later in the feed and would have replaced the 2 with 9 if letter case
    // were ignored.
    EXPECT_EQ(cc->m_iUv(), 2) << "a known element inside an unknown one still counts";
    auto hour = item(*forecast, cityCode::kHour);
    ASSERT_TRUE(hour);
    EXPECT_EQ(hour->m_iHmid(), 55);
}

// The sample service's feed for the current moment holds every section.
TEST_F(cityCodeParserTest, AnIconCodeNearTheIntegerLimitIsNoIcon)
{
    auto forecast = parse(fixture("fuzz/forecast-icon-near-int-max.xml"));
    ASSERT_TRUE(forecast);
    auto now = item(*forecast, cityCode::kCurrent);
    ASSERT_TRUE(now);
    // The unusable code ends as kIconNA, while the other icon of the same item still reads 30, so
    // one bad code does not cost the item its rest.
    EXPECT_EQ(now->getIcon2(), cityDay::kIconNA);
    EXPECT_EQ(now->getIcon(), 30);
}

TEST_F(cityCodeParserTest, SampleServiceFeedHasEverySection)
{
    auto place = zx::SamplePlaces::forCode("USNY0996");
    double now = zx::Date::now().timeIntervalSince1970();
    // The error pointer may be null when the caller does not want the text. As the clock stands
    // still, the generator and the parser work from the same moment.
    auto forecast
        = cityCodeParser::parseFeed(zx::SampleForecastFeed::generate(place, now), 0, nullptr, cityCode::Units {});
    ASSERT_TRUE(forecast);
    // The same eleven types that the full fixture holds.
    for (int32_t type : { 1, 2, 5, 6, 7, 8, 14, 15, 16, 17, 19 })
        EXPECT_GT(forecast->countObjectsByType(type), 0) << "type " << type;
    EXPECT_EQ(forecast->countObjectsByType(cityCode::kDay), 10);

    auto archive = forecast->getObjectByType(cityCode::kArchive365, 0)->m_pRoundArchive();
    EXPECT_GE(archive->m_pItems().size(), 365u);
    auto tide = forecast->getObjectByType(cityCode::kTide, 0)->m_pTideParser();
    double begin = 0, end = 0;
    // Starts at a value other than the expected 10, so the check below proves that getData()
    // writes it.
    int32_t minutes = 1;
    auto heights = tide->getData("T", std::nullopt, 9, &begin, &end, &minutes);
    EXPECT_EQ(minutes, 10);
    // Nine days with a height every 10 minutes make 9 * 24 * 6 = 1296. A few may be missing at the
    // ends: 1291 heights pass and 1290 fail.
    ASSERT_GT(heights.size(), 9u * 24 * 6 - 6);
    for (int32_t h : heights) {
        EXPECT_GT(h, -100);
        EXPECT_LT(h, 400);
    }
    EXPECT_FALSE(tide->getTides().empty());
    EXPECT_GT(forecast->getObjectByType(cityCode::kAirQuality, 0)->m_pAirQuality()->getCount(), 0);
}

} // namespace

TEST_F(cityCodeParserTest, RepeatedPhrasesReadAsIfEachWereTranslatedAnew)
{
    // Set before the feed is parsed, so the parser and the comparison below translate with the
    // same table.
    useTranslations({ { "AM", "vorm." }, { "PM", "nachm." }, { "Clouds", "Wolken" }, { "Sunny", "Sonnig" },
        { "Fair", "Heiter" }, { "Rain", "Regen" } });
    // Phrases that repeat, in hours and in the day and night parts, an empty
    // one among them, and more different phrases than the reader keeps.
    std::vector<std::string> phrases = { "Fair", "AM Clouds/PM Sun", "", "Fair", "Rain/Snow", "AM Clouds/PM Sun", "" };
    // These are 40 phrases of 36 kinds: Phrase 0 to Phrase 3 return after many others have passed,
    // when they may no longer be kept. With the seven above the list has 47 entries.
    for (int i = 0; i < 40; ++i)
        phrases.push_back("Phrase " + std::to_string(i % 36));
    std::string feed = "<weather><dayf>";
    // Phrases are used in pairs, one for the day and one for the night. With 47 entries i ends at
    // 44, which makes 23 days, and the last phrase without a partner appears in the hours alone.
    for (std::size_t i = 0; i + 1 < phrases.size(); i += 2) {
        feed += "<day d=\"" + std::to_string(i) + "\"><part p=\"d\"><t>" + phrases[i] + "</t></part><part p=\"n\"><t>"
            + phrases[i + 1] + "</t></part></day>";
    }
    feed += "</dayf><hbhf>";
    for (const auto& phrase : phrases)
        feed += "<hday><t>" + phrase + "</t></hday>";
    feed += "</hbhf></weather>";

    auto forecast = parse(feed);
    ASSERT_TRUE(forecast);
    // The yardstick: a new item gets the phrase through its setter, so nothing kept from earlier
    // phrases of the feed can play a part.
    auto anew = [&](const std::string& phrase) {
        cityDay fresh(forecast);
        fresh.setM_text(phrase);
        return fresh.getM_text();
    };
    for (std::size_t i = 0; i + 1 < phrases.size(); i += 2) {
        // The d attributes run 0, 2, 4 and so on, but items are found by their place among the
        // days, hence i / 2.
        auto day = item(*forecast, cityCode::kDay, static_cast<int32_t>(i / 2));
        EXPECT_EQ(day->getM_text(), anew(phrases[i])) << phrases[i];
        EXPECT_EQ(day->getM_nightText(), anew(phrases[i + 1])) << phrases[i + 1];
    }
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        auto hour = item(*forecast, cityCode::kHour, static_cast<int32_t>(i));
        EXPECT_EQ(hour->getM_text(), anew(phrases[i])) << phrases[i];
    }
    // A fixed text as well, because the comparison above would miss a mistake that both ways
    // share. The slash becomes a comma, Sun takes the translation of Sunny, and the leading and
    // doubled spaces are part of the result.
    EXPECT_EQ(item(*forecast, cityCode::kHour, 1)->getM_text(), " vorm. Wolken,  nachm. Sonnig");
}

// A clock that moves on a second each time it is read.
class SteppingClock final : public zx::Clock {
public:
    // Adds before it returns, so the first reading is 12:00:01 and no two readings are equal.
    double now() const override { return m_seconds += 1; }

private:
    mutable double m_seconds { gmt(2020, 12, 31, 12) };
};

TEST_F(cityCodeParserTest, ItemsOfOneReadingShareTheMomentOfTheReading)
{
    // Replaces the fixture's still clock, under which items dated one by one would look the same
    // as items that share a moment.
    zx::Clock::setCurrent(std::make_shared<SteppingClock>());
    std::string feed = "<weather><hbhf>";
    for (int i = 0; i < 5; ++i)
        feed += "<hday><tmp>1</tmp></hday>";
    feed += "</hbhf><cc><tmp>2</tmp></cc></weather>";
    double before = zx::Date::now().timeIntervalSince1970();
    auto forecast = parse(feed);
    double after = zx::Date::now().timeIntervalSince1970();
    // Comes before the first ASSERT, because a failing ASSERT returns at once and would skip this
    // call.
    zx::Clock::setCurrent(nullptr);
    ASSERT_TRUE(forecast);
    // Five hours and the current conditions. front() below needs a list that is not empty.
    ASSERT_EQ(forecast->m_pDays().size(), 6u);
    auto moment = forecast->m_pDays().front()->m_dt();
    ASSERT_TRUE(moment);
    // Strictly between the two, as each reading moves the clock on. If the items read the clock
    // themselves, their dates would lie at least a second apart and the loop below would fail.
    EXPECT_GT(moment->timeIntervalSince1970(), before);
    EXPECT_LT(moment->timeIntervalSince1970(), after);
    for (const auto& item : forecast->m_pDays()) {
        EXPECT_EQ(item->m_dt(), moment);
        EXPECT_EQ(item->m_dt0(), moment);
    }
}

TEST_F(cityCodeParserTest, ImpossibleValuesAreLeftUnknownAndPossibleOnesKept)
{
    struct Field {
        const char* element;
        const char* impossible;
        const char* possible;
        // A plain function pointer, to which the lambdas below convert because they capture
        // nothing. Whole numbers are widened to double, which holds a 32-bit integer exactly, so
        // one comparison serves both kinds of field.
        double (*read)(const cityDay&);
        double kept;
    };
    // An impossible value must be dropped and not pulled to the nearest limit: hmid 101 becomes
    // unknown, not 100. The 0 for clc is a possible value and must not pass for a missing one.
    const Field fields[] = {
        { "tmp", "2147483647", "-89.2", [](const cityDay& d) { return d.getHi(); }, -89.2 },
        { "tmpF", "999", "134.1", [](const cityDay& d) { return d.getHiF(); }, 134.1 },
        { "dewp", "-300", "35", [](const cityDay& d) { return d.getDewPoint(); }, 35 },
        { "hmid", "101", "100", [](const cityDay& d) { return double(d.m_iHmid()); }, 100 },
        { "clc", "-1", "0", [](const cityDay& d) { return double(d.m_iClc()); }, 0 },
        { "ppcp", "250", "100", [](const cityDay& d) { return double(d.m_iPpcp()); }, 100 },
        { "r", "99999", "330", [](const cityDay& d) { return double(d.m_iPressure()); }, 330 },
        { "ui", "2147483647", "43", [](const cityDay& d) { return double(d.m_iUv()); }, 43 },
    };
    auto document = [&](bool possible) {
        std::string body = "<weather><cc>";
        for (const auto& field : fields) {
            const char* value = possible ? field.possible : field.impossible;
            body += std::string("<") + field.element + ">" + value + "</" + field.element + ">";
        }
        body += possible ? "<wind><s>408</s><d>360</d></wind>" : "<wind><s>-5</s><d>720</d></wind>";
        // 25:61 PM has neither a valid hour nor a valid minute, and 13:00 PM fails because the
        // hours of a 12-hour clock end at 12.
        body += possible ? "</cc><dayf><day d=\"0\"><sunr>7:18 AM</sunr><moons>12:59 PM</moons>"
                         : "</cc><dayf><day d=\"0\"><sunr>25:61 PM</sunr><moons>13:00 PM</moons>";
        return body + "<suns>n/a</suns></day></dayf></weather>";
    };
    for (bool possible : { false, true }) {
        auto forecast = parse(document(possible));
        ASSERT_TRUE(forecast);
        auto cc = item(*forecast, cityCode::kCurrent);
        auto day = item(*forecast, cityCode::kDay);
        ASSERT_TRUE(cc && day);
        for (const auto& field : fields) {
            double value = field.read(*cc);
            if (possible) {
                EXPECT_DOUBLE_EQ(value, field.kept) << field.element;
            } else {
                // At most kUnknown and not equal to it, because the whole-number fields have an
                // unknown value of their own, kUnknownInt.
                EXPECT_LE(value, cityDay::kUnknown) << field.element << " " << field.impossible;
            }
        }
        EXPECT_EQ(cc->m_dWindSpeed(), possible ? 408 : cityDay::kUnknown);
        // For the impossible feed this says just that 720 was not turned into 360.
        EXPECT_EQ(cc->getM_iWindDirection() == 360, possible);
        EXPECT_EQ(day->m_strSunr().has_value(), possible);
        EXPECT_EQ(day->m_strMoons().has_value(), possible);
        EXPECT_EQ(day->m_strSuns(), "n/a") << "a text that is no time at all stays as it was";
        // With the impossible values dropped the items still exist, but a forecast without a
        // usable value does not count as holding weather.
        EXPECT_EQ(forecast->holdsWeather(), possible);
    }
}

TEST_F(cityCodeParserTest, TextsThatAreNoNumberAreUnknownNeverZero)
{
    const std::string fields[] = { "tmp", "tmpF", "dewp", "hmid", "ppcp", "r", "ui" };
    auto document = [&](const std::string& text) {
        std::string body = "<weather><cc>";
        for (const auto& field : fields)
            body += "<" + field + ">" + text + "</" + field + ">";
        return body + "<wind><s>" + text + "</s></wind></cc><hbhf><hday dt=\"12/31/20 1:00 PM\"><tmp>" + text
            + "</tmp><ppcp>" + text + "</ppcp></hday></hbhf></weather>";
    };
    // A general reader such as strtod accepts nan and inf and turns 1e999 into infinity, while one
    // such as atof gives 0 for "n/a" or a lone dash. Both results look like numbers afterwards, so
    // the text itself has to be told apart from a number.
    for (std::string text : { "nan", "NaN", "-nan", "inf", "-inf", "1e999", "n/a", "--", "abc", ".", "-" }) {
        auto forecast = parse(document(text));
        ASSERT_TRUE(forecast) << text;
        auto cc = item(*forecast, cityCode::kCurrent);
        auto hour = item(*forecast, cityCode::kHour);
        ASSERT_TRUE(cc && hour) << text;
        for (double value : { cc->getHi(), cc->getHiF(), cc->getDewPoint(), cc->m_dWindSpeed(), hour->getHi() })
            EXPECT_LE(value, cityDay::kUnknown) << text;
        for (int32_t value : { cc->m_iHmid(), cc->m_iPpcp(), cc->m_iPressure(), cc->m_iUv(), hour->m_iPpcp() })
            EXPECT_LE(value, cityDay::kUnknownInt) << text;
        // Zeros count as weather, so this would also notice a text that had quietly become 0.
        EXPECT_FALSE(forecast->holdsWeather()) << text;
    }
    // Numbers in the general readers' other forms stay numbers.
    for (auto [text, value] :
        { std::pair<std::string, double> { "+5", 5 }, { " 7", 7 }, { ".5", 0.5 }, { "-.5", -0.5 }, { "0", 0 } }) {
        auto forecast = parse(document(text));
        ASSERT_TRUE(forecast) << text;
        // The last row is the counterpart to the texts above: a written 0 is a value and not an
        // unknown.
        EXPECT_DOUBLE_EQ(item(*forecast, cityCode::kCurrent)->getHi(), value) << text;
    }
}

TEST_F(cityCodeParserTest, OnlyZerosAtThePlaceZeroZeroAreNoWeather)
{
    // The position is the latitude and the longitude stays 0, so 0.5 is enough to leave the place
    // zero-zero. The temperature goes to the current conditions, and the day and the hour hold
    // zeros in each case.
    auto feed = [](const std::string& position, const std::string& temperature) {
        return "<weather><loc id=\"0\"><LOC>0</LOC><geo lat=\"" + position + "\" lon=\"0\"/></loc><cc><tmp>"
            + temperature
            + "</tmp><hmid>0</hmid><ppcp>0</ppcp><wind><s>0</s><d>0</d></wind></cc><dayf><day "
              "d=\"0\"><hi>0</hi><low>0</low></day></dayf><hbhf><hday dt=\"12/31/20 1:00 "
              "PM\"><tmp>0</tmp><ppcp>0</ppcp>"
              "</hday></hbhf></weather>";
    };
    struct Case {
        std::string position;
        std::string temperature;
        bool onlyZeros;
    } cases[] = {
        { "0", "0", true },
        // A real place, or one real value, is weather however many zeros it has.
        { "0.5", "0", false },
        { "0", "27", false },
    };
    for (const auto& c : cases) {
        auto forecast = parse(feed(c.position, c.temperature));
        ASSERT_TRUE(forecast);
        // Zeros are values, so this holds in all three cases. Whether there is anything besides
        // zeros is the separate question on the next line.
        EXPECT_TRUE(forecast->holdsWeather());
        EXPECT_EQ(forecast->holdsOnlyZeros(), c.onlyZeros) << c.position << " " << c.temperature;
    }
    // Without weather items there is nothing to call zeros (a layer's feed).
    auto layer = parse("<weather><loc id=\"0\"><geo lat=\"0\" lon=\"0\"/></loc></weather>");
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->holdsOnlyZeros());
}

TEST_F(cityCodeParserTest, DatesOutsideTheCalendarLeaveTheFeedAndItsItemUndated)
{
    // Month 13 and day 40 are no date, and 13:61 PM is no time. They must not roll over into a
    // later moment, and they must not stop the rest of the feed from being read.
    auto forecast
        = parse("<weather><lsup>13/40/2020 10:15 PM</lsup><cc><lsup>5/14/2020 13:61:00 PM GMT</lsup><tmp>5</tmp></cc>"
                "<dayf><day d=\"1\"><hi>6</hi></day></dayf></weather>");
    ASSERT_TRUE(forecast);
    EXPECT_FALSE(forecast->m_pdtSupplied());
    auto cc = item(*forecast, cityCode::kCurrent);
    ASSERT_TRUE(cc);
    EXPECT_EQ(cc->m_dt(), zx::Date::now()) << "the time the item was made";
}

TEST_F(cityCodeParserTest, WindTextsThatSayCalmInAnyLetterCaseStopTheWind)
{
    struct Case {
        const char* text;
        bool calm;
    };
    // The letters c, a and l in a row, in any case and at any place, count as calm, so even
    // "Local" matches, while "CA L" is broken by its space. Accented letters are not folded into
    // plain ones. The literal with the C3 87 bytes is split because the A that follows is a hex
    // digit and would be drawn into the escape.
    const Case cases[] = { { "CALM", true }, { "Calm", true }, { "cAl", true }, { "variable, calm later", true },
        { "Local", true }, { "NW", false }, { "CA L", false }, { "ca", false }, { "c", false }, { "", false },
        { "\xc3\x87"
          "AL",
            false },
        { "K\xc3\xa4lm", false } };
    // The speed stands before the wind text, so it is already 9 when the text is read, and a calm
    // text has to set it back to 0.
    std::string feed = "<weather><hbhf>";
    for (const auto& c : cases)
        feed += std::string("<hday><ws>9</ws><wd>") + c.text + "</wd></hday>";
    feed += "</hbhf></weather>";
    auto forecast = parse(feed);
    ASSERT_TRUE(forecast);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto hour = item(*forecast, cityCode::kHour, static_cast<int32_t>(i));
        EXPECT_EQ(hour->m_dWindSpeed(), cases[i].calm ? 0.0 : 9.0) << cases[i].text;
        // The first character is zero for an empty text, so the wind text is compared just where
        // there is one to keep.
        if (!cases[i].calm && *cases[i].text) {
            EXPECT_EQ(hour->m_strWindText(), cases[i].text);
        }
    }
}
