/*
 * Runs the lookup against the fixture's sample service and checks request texts, the records read
 * from replies, the move from host to host, and cancelling. A test starts a request, pumps until
 * the recording delegate has counted an answer or a failure, then compares what the delegate kept
 * with what the service received. Those counts carry over from one request to the next within a
 * test, so a test that waits for a second answer sets its count back to zero first. Cases that
 * expect silence pump for a fixed time instead, since there is no event to wait for.
 */
#include "locations/LocationsTestSupport.h"
#include "locations/XPGeoNamesLookup.h"

#include "settings/cfgService.h"

#include "platform/runtime/Thread.h"

#include <vector>

using namespace locations_test;

namespace {

// Keeps the values of the latest answer or failure and counts both, while activity holds the whole
// sequence of network calls in order. total and append start at -1, so a reported 0 can be told
// from no report.
class RecordingLookupDelegate : public XPGeoNamesLookupDelegate {
public:
    void geoNamesLookup(XPGeoNamesLookup&, bool networkIsActive) override { activity.push_back(networkIsActive); }
    void geoNamesLookup(XPGeoNamesLookup&, const GeoNamesResult& geoNames, int totalFound, bool isNext, int isAppend,
        bool isGeoRequest) override
    {
        result = geoNames;
        total = totalFound;
        next = isNext;
        append = isAppend;
        geo = isGeoRequest;
        ++answers;
    }
    void geoNamesLookup(XPGeoNamesLookup&, const std::optional<zx::NetError>& error) override
    {
        failure = error;
        ++failures;
    }

    std::vector<bool> activity;
    GeoNamesResult result;
    int total { -1 };
    bool next { false };
    int append { -1 };
    bool geo { false };
    int answers { 0 };
    int failures { 0 };
    std::optional<zx::NetError> failure;
};

class XPGeoNamesLookupTest : public SampleServiceFixture {
protected:
    void SetUp() override
    {
        SampleServiceFixture::SetUp();
        lookup.setDelegate(&recorder);
    }

    // True at once if a count is still above zero from an earlier request, hence the resets of
    // answers between two searches in one test.
    bool waitForOutcome()
    {
        return pumpUntil([&] { return recorder.answers + recorder.failures > 0; });
    }

    // The request that arrived last, so after a move between hosts this is the one sent to the
    // host tried last. Gives an empty request when none has arrived, and comparisons then fail
    // instead of reading past the list.
    zx::SampleRequest lastRequest() const
    {
        auto all = service.requests();
        return all.empty() ? zx::SampleRequest {} : all.back();
    }

    // Declared first so that it outlives the lookup, which tells it of its cancel.
    RecordingLookupDelegate recorder;
    XPGeoNamesLookup lookup { cfgService::getAppID() };
};

} // namespace

TEST_F(XPGeoNamesLookupTest, OnlyFiveDigitsMakeAZipLookup)
{
    const struct {
        std::string text;
        bool zip;
    } cases[] = { { "10001", true }, { "1000", false }, { "100011", false }, { " 10001", false }, { "1000a", false },
        { "", false } };
    for (auto& c : cases) {
        EXPECT_EQ(XPGeoNamesLookup::validateZip(c.text), c.zip) << c.text;
        std::string request = lookup.searchRequest(c.text, 50, 0, std::string("en"), "123");
        // rfind with position 0 can match only at the start of the text, which makes this a
        // "starts with" check.
        EXPECT_EQ(
            request.rfind(c.zip ? "/wsi/wsiservices.aspx?url=http://" : "/tessalylocation/getLocation.aspx?", 0), 0u)
            << request;
    }
    // The partner ID goes into the shared settings object, not into the lookup, and the request
    // text picks it up as "par".
    auto cfg = cfgService::sharedCfgService();
    cfg->setServicePartnerID(std::string("1234567890"));
    std::string zip = lookup.searchRequest("10001", 50, 0, std::nullopt, "77");
    EXPECT_NE(zip.find("/weather/local/10001?cc=*&dayf=10&prod=xoap&par=1234567890&key="), std::string::npos);
    EXPECT_NE(zip.find("&unit=m&origin=77&EarthQuake=0&DailyFC=0&HourlyFC=0&Archive=0&Alerts=0&Maps=0&appid="),
        std::string::npos);
    // Cleared again because the settings object is shared beyond this test. The checks above are
    // EXPECTs, which go on after a mismatch, so this line is still reached.
    cfg->setServicePartnerID(std::nullopt);
}

TEST_F(XPGeoNamesLookupTest, RequestTextsOfEachKind)
{
    // 2000 rows are asked for and 1000 are sent: the row count has an upper limit.
    EXPECT_NE(lookup.searchRequest("Bern", 2000, 0, std::string("de"), "9").find("&max=1000&page=0&la=de&order=1"),
        std::string::npos);
    // Coordinates are written with eight decimals, so 47.5 becomes 47.50000000. With no language
    // given, "la=en" comes from the program's preferred language.
    EXPECT_NE(lookup.nearbyRequest(47.5, 8.25, std::nullopt, "9")
                  .find("url=locfind&lat=47.50000000&lon=8.25000000&foreca=1&hideStreetName=1&la=en&origin=9"),
        std::string::npos);
    lookup.setM_eltOverrideLocationType(1);
    EXPECT_EQ(lookup.searchRequest("san juan", 50, 0, std::nullopt, "9"), "/tessalysst/getSST.aspx?filter=san%20juan");
    EXPECT_EQ(lookup.nearbyRequest(1, 2, std::nullopt, "9"), "");
    // The tide kind takes precedence over the ZIP rule: "10001" goes out as a station filter here,
    // though it is a ZIP lookup without the override.
    lookup.setM_eltOverrideLocationType(2);
    EXPECT_EQ(lookup.searchRequest("10001", 50, 0, std::nullopt, "9"), "/tide/tideservices.aspx?filter=10001");
    EXPECT_EQ(lookup.nearbyRequest(-33.9, 151.2, std::nullopt, "9"),
        "/tide/tideservices.aspx?geofilter=&lat=-33.90000000&lon=151.20000000");
    EXPECT_EQ(XPGeoNamesLookup::parsePage("/x?filter=a&page=3&la=en"), 3);
    // The number counts only when an "&" follows it, so a page at the very end of the text reads
    // as 0.
    EXPECT_EQ(XPGeoNamesLookup::parsePage("/x?filter=a&page=3"), 0);
    EXPECT_EQ(XPGeoNamesLookup::parsePage("/x?filter=a"), 0);
}

// The text contains "&appid=1" on purpose. Put into the request unescaped, it would cut the filter
// down to "x" and add a second appid.
TEST_F(XPGeoNamesLookupTest, SearchTextReachesTheServiceAsOneValue)
{
    lookup.search("x&appid=1", 50, 0, std::string("en"));
    ASSERT_TRUE(waitForOutcome());
    auto request = lastRequest();
    EXPECT_EQ(request.host, "places.loc1.localhost");
    EXPECT_EQ(request.parameter("filter"), "x&appid=1");
    EXPECT_EQ(request.parameter("appid"), cfgService::getAppID());
    EXPECT_EQ(request.parameter("max"), "50");
    EXPECT_EQ(recorder.activity, (std::vector<bool> { true, false }));
}

TEST_F(XPGeoNamesLookupTest, PlaceSearchPagesAndReportsTheRecords)
{
    lookup.search("Lon", 5, 0, std::nullopt);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(recorder.result.kind, GeoNamesResult::Kind::List);
    ASSERT_EQ(recorder.result.records.size(), 5u);
    EXPECT_EQ(recorder.result.records[0].at("N"), "London");
    EXPECT_EQ(recorder.result.records[0].at("C"), "United Kingdom");
    EXPECT_TRUE(recorder.next);
    EXPECT_EQ(recorder.append, 0);
    EXPECT_FALSE(recorder.geo);
    EXPECT_EQ(lookup.strLastQuery(), std::optional<std::string>("Lon"));

    // Without this reset the wait below would return on the first page's answer.
    recorder.answers = 0;
    lookup.search(*lookup.strLastQuery(), 5, 1, std::nullopt);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(lastRequest().parameter("page"), "1");
    EXPECT_EQ(recorder.append, 1);
    EXPECT_FALSE(recorder.result.empty());
}

// The reply states no count of results, yet a total of 1 is reported, matching its one record.
// next="0" reads as no further page.
TEST_F(XPGeoNamesLookupTest, OneResultElementIsASingleRecord)
{
    service.serveText("/tessalylocation/getLocation.aspx",
        "<locations next=\"0\"><l N=\"Bern\" C=\"Switzerland\" W=\"SZXX0006\" F=\"100002661552\"/></locations>");
    lookup.search("Bern", 50, 0, std::nullopt);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(recorder.result.kind, GeoNamesResult::Kind::Single);
    ASSERT_EQ(recorder.result.records.size(), 1u);
    EXPECT_EQ(recorder.result.records[0].at("W"), "SZXX0006");
    EXPECT_EQ(recorder.total, 1);
    EXPECT_FALSE(recorder.next);
}

// A ZIP lookup starts from search() but is reported as a geo request, because its reply is not a
// place search's. Its record has no "F" entry, so code that uses records must not count on that
// key.
TEST_F(XPGeoNamesLookupTest, ZipReplyGivesOneRecordWithTheFirstCode)
{
    lookup.search("98101", 50, 0, std::nullopt);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(lastRequest().path, "/wsi/wsiservices.aspx");
    ASSERT_EQ(recorder.result.records.size(), 1u);
    auto& record = recorder.result.records[0];
    EXPECT_EQ(record.at("N"), "Seattle");
    EXPECT_FALSE(record.at("W").empty());
    EXPECT_EQ(record.count("F"), 0u);
    EXPECT_TRUE(recorder.geo);
}

TEST_F(XPGeoNamesLookupTest, StationSearchesAndNearestRequests)
{
    lookup.setM_eltOverrideLocationType(2);
    lookup.findNearbyForLatitude(-33.87, 151.21, 50, 20.0, std::nullopt);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(lastRequest().host, "tide.loc1.localhost");
    ASSERT_FALSE(recorder.result.empty());
    EXPECT_FALSE(recorder.result.records[0].at("station").empty());
    EXPECT_TRUE(recorder.geo);

    recorder.answers = 0;
    lookup.setM_eltOverrideLocationType(1);
    lookup.search("new", 50, 0, std::nullopt);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(lastRequest().host, "sst.loc1.localhost");
    EXPECT_EQ(recorder.result.records[0].count("FullName"), 1u);

    // Nothing is sent for a buoy search around a position.
    std::size_t before = service.requestCount();
    recorder.answers = 0;
    lookup.findNearbyForLatitude(40, -74, 50, 20.0, std::nullopt);
    // Sending happens on a worker, so a request sent by mistake would not show at once; the
    // pumping gives it time to arrive before the counts are compared.
    pumpFor(0.3);
    EXPECT_EQ(service.requestCount(), before);
    EXPECT_EQ(recorder.answers, 0);
}

// The name carries U+202E and the country starts with U+200F, both written as UTF-8 bytes. The hex
// escapes end where they should because "g" and "N" are no hex digits; a letter from A to F there
// would be taken into the escape.
TEST_F(XPGeoNamesLookupTest, AResultsNamesComeWithoutDirectionControls)
{
    // A right-to-left override (U+202E) would show "gpj.exe" as "exe.jpg".
    service.serveText("/tessalylocation/getLocation.aspx",
        "<locations resultscount=\"1\"><l N=\"evil \xE2\x80\xAEgpj.exe\" C=\"\xE2\x80\x8FNowhere\" "
        "W=\"XXXX0001\" Lat=\"1.0\" Lon=\"2.0\"/></locations>");
    lookup.search("evil", 5, 0, std::nullopt);
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(recorder.result.records.size(), 1u);
    // Only the control character goes; the space before it stays.
    EXPECT_EQ(recorder.result.records[0].at("N"), "evil gpj.exe");
    EXPECT_EQ(recorder.result.records[0].at("C"), "Nowhere");
}

// Three kinds of trouble in a row: a refused connection, a 404 status and a reply that is not
// readable XML. Each must lead on to the next host without a failure being told, so a parse error
// counts like a transport error here.
TEST_F(XPGeoNamesLookupTest, MalformedReplyFromTheThirdHostIsReadFromTheFourth)
{
    service.fail("loc1.localhost", zx::SampleFailure::Refuse);
    service.fail("loc2.localhost", zx::SampleFailure::Status, 404);
    service.fail("loc3.localhost", zx::SampleFailure::Malformed);
    lookup.search("Paris", 50, 0, std::nullopt);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(recorder.failures, 0);
    EXPECT_EQ(lastRequest().host, "places.loc4.localhost");
    ASSERT_FALSE(recorder.result.empty());
    EXPECT_EQ(recorder.result.records[0].at("N"), "Paris");
}

TEST_F(XPGeoNamesLookupTest, EveryHostFailingIsOneFailure)
{
    service.fail("", zx::SampleFailure::Malformed);
    lookup.search("Paris", 50, 0, std::nullopt);
    ASSERT_TRUE(waitForOutcome());
    // Goes on pumping after the first outcome, so that a second failure or a late answer would be
    // counted too.
    pumpFor(0.2);
    EXPECT_EQ(recorder.failures, 1);
    EXPECT_EQ(recorder.answers, 0);
    ASSERT_TRUE(recorder.failure);
    EXPECT_EQ(recorder.failure->description, "XML Parser error");
    EXPECT_EQ(recorder.activity.back(), false);
}

TEST_F(XPGeoNamesLookupTest, CancelledRequestIsSilentAndLeavesItsSuccessorAlone)
{
    service.fail("loc1.localhost", zx::SampleFailure::NoAnswer);
    service.setNoAnswerLimit(2);
    lookup.search("Berlin", 50, 0, std::nullopt);
    // Waits until the service has the request, so that cancel() meets a worker already waiting for
    // its reply, not one that has yet to send.
    ASSERT_TRUE(pumpUntil([&] { return service.requestCount() > 0; }));
    lookup.cancel();
    EXPECT_TRUE(lookup.done());
    // cancel() itself reports the end of activity; no pumping happens between the two lines.
    EXPECT_EQ(recorder.activity.back(), false);

    // The next request runs while the first one's worker is still ending.
    service.clearBehaviours();
    lookup.search("Madrid", 50, 0, std::nullopt);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(recorder.answers, 1);
    EXPECT_EQ(recorder.result.records.at(0).at("N"), "Madrid");
    // Longer than the no-answer limit of 2 set above, so the first worker's wait runs out within
    // this time. The counts after it show that its end told the delegate nothing.
    pumpFor(2.5);
    EXPECT_EQ(recorder.answers, 1);
    EXPECT_EQ(recorder.failures, 0);
}

TEST_F(XPGeoNamesLookupTest, ALookupThatEndsWithARequestWaitingLeavesNoWorkerBehind)
{
    service.fail("loc1.localhost", zx::SampleFailure::NoAnswer);
    {
        // Declared before the lookup so that it is destroyed after it: the lookup still reports to
        // its delegate while it ends a waiting request.
        RecordingLookupDelegate quiet;
        XPGeoNamesLookup ending(cfgService::getAppID());
        ending.setDelegate(&quiet);
        ending.search("Berlin", 50, 0, std::nullopt);
        ASSERT_TRUE(pumpUntil([&] { return service.requestCount() > 0; }));
        EXPECT_EQ(zx::Thread::running("zx-geonames"), 1);
    }
    // Checked straight after the block without pumping, so the lookup's destructor itself must
    // have waited for the worker. The fixture's own lookup sends nothing here and adds no thread
    // to the count.
    EXPECT_EQ(zx::Thread::running("zx-geonames"), 0) << "the worker was ended and joined with its lookup";
}
