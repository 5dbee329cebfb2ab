/*
 * Checks the tide reader from XML document to heights, events, astronomy and display texts. The
 * tests before the tideDownload fixture load a document with parseXMLFile and read the results
 * from the same object. Loading this way switches on external data mode, so their getData calls
 * work on the loaded document and need no service. The tideDownload tests instead point the
 * reader's host at a local sample service and let getData fetch. Several tests preset the output
 * variables to values that differ from the expected ones, so an output that was not written shows
 * up.
 */
#include "feeds/tideEventFormatters.h"
#include "feeds/tideParser.h"

#include "feeds/FeedsTestSupport.h"
#include "sample-service/SampleService.h"

#include "platform/base/Locale.h"
#include "platform/foundation/Crypto.h"
#include "platform/runtime/AppContext.h"

#include <gtest/gtest.h>

namespace {

TEST(tideParser, ReadsStationDocument)
{
    tideParser tide;
    ASSERT_TRUE(tide.parseXMLFile(fixture("tide-station.xml")));
    EXPECT_TRUE(tide.m_blExternalDataMode());
    EXPECT_EQ(tide.m_dBaseStart(), gmt(2020, 5, 1));
    EXPECT_EQ(tide.m_dBaseEnd(), gmt(2021, 4, 30, 23));
    EXPECT_EQ(tide.getTimeZoneOffset(), -14400);
    // The size checks are ASSERTs because the lines after them index into the lists; going on
    // after a short list would read out of range.
    ASSERT_EQ(tide.m_items().size(), 2u);
    EXPECT_EQ(tide.m_items()[1].at("tdd"), "wMgxjGMYxjA=") << "element text is trimmed";
    EXPECT_EQ(tide.m_ditems().size(), 1u);

    // Events without a readable time are dropped; a missing level stays 0.
    const auto& tides = tide.getTides();
    ASSERT_EQ(tides.size(), 3u);
    EXPECT_EQ(tides[0].m_ettType(), sTideItem::kHigh);
    EXPECT_DOUBLE_EQ(tides[0].m_dValue(), 1.52);
    EXPECT_EQ(tides[1].m_ettType(), sTideItem::kLow);
    EXPECT_DOUBLE_EQ(tides[1].m_dValue(), -0.12);
    EXPECT_EQ(tides[2].m_dValue(), 0);
    // The moment is held in GMT and the station's offset sits beside it in seconds (-14400 is
    // UTC-4), so neither may be added into the other when the document is read.
    EXPECT_EQ(tides[0].m_dDate(), gmt(2020, 5, 14, 3, 12));
    EXPECT_EQ(tides[0].m_timezoneoffset(), -14400);

    // Astronomy came before any series group: it took its own offset.
    const auto& astro = tide.getAstro();
    ASSERT_EQ(astro.size(), 3u);
    EXPECT_EQ(astro[0].m_eaaType(), sAstroItem::kSunrise);
    EXPECT_EQ(astro[2].m_eaaType(), sAstroItem::kMoonrise);
    EXPECT_EQ(astro[0].m_timezoneoffset(), -18000);
}

TEST(tideParser, DecodesTheWorkedExampleWithItsTimes)
{
    tideParser tide;
    ASSERT_TRUE(tide.parseXMLFile(fixture("tide-station.xml")));
    // Preset to -1, which is no moment of the series, so the checks below prove that decodeItem
    // wrote both.
    double begin = -1, end = -1;
    int32_t minutes = 0;
    auto points = tide.decodeItem(tide.m_items()[0], std::nullopt, std::nullopt, &begin, &end, &minutes);
    ASSERT_TRUE(points);
    EXPECT_EQ(*points, (std::vector<int32_t> { 100, 103, 102, 102, 92 }));
    EXPECT_EQ(minutes, 10);
    EXPECT_EQ(begin, gmt(2020, 5, 14));
    // The end is one step past the last height: five heights ten minutes apart stand at 00:00 to
    // 00:40, and the fifth lasts until 00:50.
    EXPECT_EQ(end, gmt(2020, 5, 14, 0, 50));
}

TEST(tideParser, DecodingCutsToTheWindow)
{
    // A series is just a dictionary of its XML attributes plus the element text under "tdd", so
    // decodeItem can be tested without loading a document.
    tideParser::Dictionary series { { "tdbeg", "2020-05-14T01:00:00" }, { "tdsz", "60" }, { "tdst", "10" },
        { "tdd", "wMgxjGMYxjA=" } };
    tideParser tide;
    double begin = 0, end = 0;
    // Points at 01:00, 01:10, ... 02:30 with the heights 100 .. 109.
    auto points = tide.decodeItem(
        series, zx::Date(gmt(2020, 5, 14, 1, 20)), zx::Date(gmt(2020, 5, 14, 2)), &begin, &end, nullptr);
    ASSERT_TRUE(points);
    EXPECT_EQ(*points, (std::vector<int32_t> { 102, 103, 104, 105, 106 })) << "the point at the end is included";
    EXPECT_EQ(begin, gmt(2020, 5, 14, 1, 20));
    // The window 01:20 to 02:00 keeps the points with index 2 to 6, five heights, and the returned
    // end is again one step past the last of them: 02:10, not the 02:00 that was asked for.
    EXPECT_EQ(end, begin + 5 * 600);
}

TEST(tideParser, SeriesThatCannotBeDecoded)
{
    struct Case {
        const char* what;
        tideParser::Dictionary series;
        std::optional<std::vector<int32_t>> expected;
    };
    // An expected nullopt means the series is rejected as a whole. The last two rows do decode:
    // the eight Base64 characters with one pad carry five bytes, so 40 bits are there whatever
    // larger count the row claims.
    const Case cases[] = {
        { "no bit count", { { "tdbeg", "2020-05-14T00:00:00" }, { "tdd", "wMhawso=" } }, std::nullopt },
        { "bit count 0", { { "tdbeg", "2020-05-14T00:00:00" }, { "tdsz", "0" }, { "tdd", "wMhawso=" } }, std::nullopt },
        { "no start", { { "tdsz", "40" }, { "tdd", "wMhawso=" } }, std::nullopt },
        { "unreadable start", { { "tdbeg", "14 May" }, { "tdsz", "40" }, { "tdd", "wMhawso=" } }, std::nullopt },
        { "not Base64", { { "tdbeg", "2020-05-14T00:00:00" }, { "tdsz", "40" }, { "tdd", "wM*awso=" } }, std::nullopt },
        // The feed's bit count is not trusted beyond the bytes that arrived.
        { "bit count past the data",
            { { "tdbeg", "2020-05-14T00:00:00" }, { "tdsz", "4000000" }, { "tdd", "wMhawso=" } },
            std::vector<int32_t> { 100, 103, 102, 102, 92 } },
        { "no step means one minute", { { "tdbeg", "2020-05-14T00:00:00" }, { "tdsz", "40" }, { "tdd", "wMhawso=" } },
            std::vector<int32_t> { 100, 103, 102, 102, 92 } },
    };
    tideParser tide;
    for (const auto& c : cases) {
        // Starts at 0 so that the default step can be told from an untouched output. No row gives
        // "tdst", so one minute is expected even from the rows whose decoding fails.
        int32_t minutes = 0;
        EXPECT_EQ(tide.decodeItem(c.series, std::nullopt, std::nullopt, nullptr, nullptr, &minutes), c.expected)
            << c.what;
        EXPECT_EQ(minutes, c.series.count("tdst") ? 10 : 1) << c.what;
    }
}

TEST(tideParser, Base64IsPaddedAndStrict)
{
    // Six characters lack the two pad signs that Base64 wants; they are accepted and give four
    // bytes. Empty text and text with a space inside give no result at all, so a caller can tell
    // them from decoded data.
    EXPECT_EQ(tideParser::dataFromBase64EncodedString("wMhawA"), std::string("\xC0\xC8\x5A\xC0", 4));
    EXPECT_FALSE(tideParser::dataFromBase64EncodedString(""));
    EXPECT_FALSE(tideParser::dataFromBase64EncodedString("wM ha"));
}

TEST(tideParser, ChangeCheckCoversTheSeriesOfDocumentsWithEvents)
{
    tideParser tide;
    ASSERT_TRUE(tide.parseXMLFile(fixture("tide-station.xml")));
    // The check value is the sum of the CRCs of the series texts as they arrived, still in Base64,
    // so it can be worked out without decoding.
    EXPECT_EQ(tide.getCRC(), zx::crc32("wMhawso=") + zx::crc32("wMgxjGMYxjA="));

    std::string longSeries(1001, 'A');
    tideParser noEvents;
    // This document has a series but no "tdm" events. It parses, yet counts as empty, and its
    // series adds nothing to the check value.
    ASSERT_TRUE(noEvents.parseXMLFile("<tide><tdg><tdd tdsz=\"8\">wA==</tdd></tdg></tide>"));
    EXPECT_TRUE(noEvents.isEmpty());
    EXPECT_EQ(noEvents.getCRC(), 0u);

    tideParser longOne;
    ASSERT_TRUE(longOne.parseXMLFile(
        "<tide><tdg><tdd>" + longSeries + "</tdd></tdg><tdm><tdh dt=\"2020-05-14T03:12:00\"/></tdm></tide>"));
    // Only the first 900 characters of a series enter the check, so a change after that point
    // leaves the value the same. The single "tdh" in this document is needed, since without events
    // the value would be 0.
    EXPECT_EQ(longOne.getCRC(), zx::crc32(longSeries.substr(0, 900)));
}

// The three documents go from no offset at all, which reads as 0, to one on "tdastro", to one on
// both sections, where the "tdm" offset wins over the astronomy offset.
TEST(tideParser, OffsetFallsBackThroughTheSections)
{
    tideParser none;
    ASSERT_TRUE(none.parseXMLFile("<tide><tdg/></tide>"));
    EXPECT_EQ(none.getTimeZoneOffset(), 0);
    tideParser astroOnly;
    ASSERT_TRUE(astroOnly.parseXMLFile("<tide><tdastro tdtzoff=\"3600\"/></tide>"));
    EXPECT_EQ(astroOnly.getTimeZoneOffset(), 3600);
    tideParser minMax;
    ASSERT_TRUE(minMax.parseXMLFile("<tide><tdastro tdtzoff=\"3600\"/><tdm tdtzoff=\"7200\"/></tide>"));
    EXPECT_EQ(minMax.getTimeZoneOffset(), 7200);
}

TEST(tideParser, WindowOpensAtTheStationsMidnightBeforeTheRequestDay)
{
    tideParser tide;
    ASSERT_TRUE(tide.parseXMLFile(fixture("tide-station.xml")));
    double begin = 0, end = 0;
    int32_t minutes = 1;
    // Station at UTC-4: the day before 14 May 20:00 UTC opens at 14 May 00:00 UTC.
    auto heights = tide.getData("T1", zx::Date(gmt(2020, 5, 14, 20)), 9, &begin, &end, &minutes);
    EXPECT_EQ(heights.size(), 15u);
    EXPECT_EQ(heights.front(), 100);
    EXPECT_EQ(heights.back(), 109);
    EXPECT_EQ(begin, gmt(2020, 5, 14));
    // The later series keeps its own start, 01:00: its ten heights end at 02:40.
    EXPECT_EQ(end, gmt(2020, 5, 14, 1) + 10 * 600);
    EXPECT_EQ(minutes, 10);
}

TEST(tideParser, DataStartingAfterTheWindowKeepsItsOwnFirstMoment)
{
    tideParser tide;
    ASSERT_TRUE(tide.parseXMLFile(fixture("tide-station.xml")));
    double begin = 0, end = 0;
    int32_t minutes = 1;
    // The window opens at 13 May 20:00 UTC, four hours before the first height.
    auto heights = tide.getData("T1", zx::Date(gmt(2020, 5, 14, 16)), 9, &begin, &end, &minutes);
    ASSERT_FALSE(heights.empty());
    EXPECT_EQ(heights.front(), 100);
    // The returned begin is the moment of the first height, not the opening of the window;
    // otherwise a caller would place every height four hours early.
    EXPECT_EQ(begin, gmt(2020, 5, 14));
}

TEST(tideParser, SeriesGroupWithoutOffsetMeansNoOffset)
{
    tideParser tide;
    ASSERT_TRUE(tide.parseXMLFile("<tide><tdg><tdd tdbeg=\"2020-05-14T00:00:00\" tdsz=\"60\" tdst=\"10\">"
                                  "wMgxjGMYxjA=</tdd></tdg><tdm><tdh dt=\"2020-05-14T03:12:00\"/></tdm></tide>"));
    // The field keeps the unset mark, which must not enter the window arithmetic as if it were
    // seconds. With no offset the window opens exactly one day before the request, at 14 May
    // 00:00, and all ten heights fall inside.
    EXPECT_EQ(tide.m_timezoneOffset(), tideParser::kUnsetOffset);
    double begin = 0, end = 0;
    int32_t minutes = 1;
    auto heights = tide.getData("T1", zx::Date(gmt(2020, 5, 15)), 9, &begin, &end, &minutes);
    EXPECT_EQ(heights.size(), 10u);
    EXPECT_EQ(begin, gmt(2020, 5, 14));
}

TEST(tideParser, EventTexts)
{
    // The expected texts are English, so the locale is fixed for the length of the test, before
    // the formatters are reset and first used.
    zx::ScopedLocale locale("en_US");
    tideEventFormatters::reset();
    sTideItem high(-14400);
    high.setM_dValue(1.0);
    high.setM_dDate(gmt(2020, 5, 14, 3, 12));
    EXPECT_EQ(high.getFormattedLevel(2), "3.28ft");
    EXPECT_EQ(high.getFormattedLevel(1), "1.00m");
    // 03:12 GMT less four hours is 23:12 on the day before, so both the day and the "11:12" below
    // depend on the item's offset being applied.
    EXPECT_EQ(high.getFormattedDay(), "May 13");
    EXPECT_NE(high.getFormattedDate().find("11:12"), std::string::npos)
        << "the station's own time: " << high.getFormattedDate();
}

// The download route against the local sample service.
class tideDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // service that did not start.
        ASSERT_TRUE(m_service.start());
        m_context.emplace(zx::AppContext::amended<tideParser::Hooks>(
            [this](tideParser::Hooks& hooks) { hooks.serviceHost = m_service.hostAndPort("tide.svc4.localhost"); }));
    }
    zx::SampleService m_service;
    // Declared after the service so that it is destroyed first: the changed host is gone before
    // the service it names.
    std::optional<zx::AppContext::Scope> m_context;
};

TEST_F(tideDownload, DownloadsTheWindowOfTheStation)
{
    m_service.serveFixture("/tide/tideservices.aspx", "feeds/tide-station.xml");
    tideParser tide;
    double begin = 0, end = 0;
    int32_t minutes = 1;
    // The space and the ampersand in the station code check that it is escaped in the query;
    // unescaped, the "&" would cut "loc" short.
    auto heights = tide.getData("T 1&2", zx::Date(gmt(2020, 5, 14, 20)), 12, &begin, &end, &minutes);
    auto requests = m_service.requestsTo("tide.svc4.localhost");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parameter("loc"), "T 1&2");
    EXPECT_EQ(requests[0].parameter("start"), "2020-05-13T20:00:00") << "no offset before the first document";
    // The end is counted from the start of the window, not from the request: 13 May plus 12 days
    // is 25 May.
    EXPECT_EQ(requests[0].parameter("end"), "2020-05-25T20:00:00");
    EXPECT_EQ(requests[0].parameter("mode"), "s,g,a");
    EXPECT_EQ(heights.size(), 15u);
    EXPECT_EQ(tide.getTides().size(), 3u);
}

TEST_F(tideDownload, SampleServiceAnswersAPlausibleWindow)
{
    tideParser tide;
    double begin = 0, end = 0;
    int32_t minutes = 1;
    auto heights = tide.getData("TUSNY0996", std::nullopt, 9, &begin, &end, &minutes);
    EXPECT_EQ(minutes, 10);
    // Nine days at six heights an hour are 1296 heights. The next check holds only because this
    // answer has no gap between its series.
    ASSERT_GE(heights.size(), 9u * 24 * 6);
    EXPECT_EQ(end - begin, heights.size() * 600.0);
    for (int32_t h : heights) {
        EXPECT_GT(h, -100);
        EXPECT_LT(h, 400);
    }
    EXPECT_FALSE(tide.isEmpty());
    EXPECT_FALSE(tide.getAstro().empty());
}

// A refused connection gives no heights and must leave the caller's three outputs as they were.
TEST_F(tideDownload, NoAnswerKeepsTheOutputs)
{
    m_service.fail("tide.svc4.localhost", zx::SampleFailure::Refuse);
    tideParser tide;
    double begin = 7, end = 8;
    int32_t minutes = 1;
    EXPECT_TRUE(tide.getData("T1", std::nullopt, 9, &begin, &end, &minutes).empty());
    EXPECT_EQ(begin, 7);
    EXPECT_EQ(end, 8);
    EXPECT_EQ(minutes, 1);
}

TEST_F(tideDownload, ExternalDataNeverDownloads)
{
    tideParser tide;
    tide.setM_blExternalDataMode(true);
    // Nothing was loaded, so the result is empty, and the request count proves that the reader did
    // not fall back to the service. This call also passes null for the outputs.
    EXPECT_TRUE(tide.getData("T1", nullptr, nullptr, nullptr).empty());
    EXPECT_EQ(m_service.requestCount(), 0u);
}

} // namespace
