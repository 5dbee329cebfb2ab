/*
 * Checks the sample service from the outside: tests start it on a loopback port, set its clock,
 * failures or fixtures through the service object, then send real HTTP requests and examine the
 * parsed XML, the raw body or the transport error. Requests for different host names all reach the
 * same server, which picks the answer, the failure and the fixture by that name. Settings last
 * until they are replaced or cleared, so within a test the order of calls decides what a request
 * meets. Tests that hold a request open run the client on a second thread and release it by
 * stopping the service or lifting the failure.
 */
#include "sample-service/SampleService.h"

#include "platform/foundation/Crypto.h"
#include "platform/net/HttpClient.h"
#include "platform/xml/XmlDictionaryReader.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace zx;

namespace {

// 2020-05-14 12:00:00 GMT.
constexpr double fixedNow = 1589457600.0;

// The address in the url parameter is not escaped and has a question mark of its own, so the
// parameter runs up to the first ampersand and includes "?cc=*"; dayf and what follows are
// parameters of the outer query. The parts switched on with 1 are the ones the forecast tests look
// for, and the recording test compares this string with the received target byte for byte.
const std::string forecastQuery = "/wsi/wsiservices.aspx?url=http://xoap.example/weather/local/SZXX0033?cc=*&dayf=10"
                                  "&prod=xoap&par=5974618352&key=3f19b6e2c7d05a4b&unit=m&origin=20200514120000"
                                  "&EarthQuake=1&DailyFC=1&HourlyFC=1&Archive=1&Alerts=1&Maps=1&archive365=1&AQ=1";

// GoogleTest builds a new fixture object for each test, so failures, fixtures and recorded
// requests do not carry over from one test to the next, and the service's destructor stops a
// server that is still running.
class SampleServiceTest : public ::testing::Test {
protected:
    // Port 0 takes a free port, so test programs running side by side do not collide. A fatal
    // failure here makes GoogleTest skip the test body.
    void SetUp() override { ASSERT_TRUE(service.start()); }

    // Blocks until there is an answer, an error or the timeout. A transport failure comes back in
    // the result's error and does not fail the test by itself, which lets tests expect one. Tests
    // with a held request pass 30 seconds, so that it is the service and not the client's own
    // timeout that ends the wait.
    HttpResult get(const std::string& host, const std::string& target, double timeout = 5)
    {
        HttpRequest request;
        request.url = service.url(host, target);
        request.timeoutInterval = timeout;
        return HttpClient::sendSynchronousRequest(request);
    }

    SampleService service;
};

// Lets lookups be nested without a null check at each level: a missing element gives an empty
// value, and the expectation at the end of the chain fails. The reference points into the parent,
// so the parsed document has to outlive it.
const XmlValue& child(const XmlValue& parent, const std::string& name)
{
    // Static because a reference to it is returned; an ordinary local would be gone by the time
    // the caller reads it.
    static const XmlValue none;
    const XmlValue* value = parent.find(name);
    return value ? *value : none;
}

} // namespace

// Ties the parts of one forecast to a single moment: with the clock at 12:00 GMT and an offset of
// 60 minutes, the issue date, the current conditions and the first hour must all agree on 13:00
// local time.
TEST_F(SampleServiceTest, ForecastFeedForACodeIsAWellFormedLivingForecast)
{
    // Has to come before the request, since the answer is generated for the moment the service
    // holds when asked.
    service.setFixedTime(fixedNow);
    auto result = get(SampleHosts::serviceHost(SampleHosts::forecast, 1), forecastQuery);
    ASSERT_TRUE(result.succeeded()) << result.error->description;
    EXPECT_EQ(result.statusCode(), 200);

    XmlError error;
    // The parser reports through the error object, so a broken answer fails with its reason and
    // line before any lookup is tried.
    auto document = XmlDictionaryReader::dictionaryForXMLString(result.body, &error);
    ASSERT_TRUE(document) << error.description << " line " << error.line;
    const XmlValue& weather = document->at("weather");
    // The header stands directly below the root, where the ZIP lookup reads it.
    const XmlValue& location = weather;
    EXPECT_EQ(child(location, "LOC").textFor("text"), "SZXX0033");
    EXPECT_EQ(child(location, "LN").textFor("text"), "Zurich");
    EXPECT_EQ(child(location, "GMTMin").textFor("text"), "60");
    // Issue date and current conditions are "now": local time 13:00, observed at 12:00 GMT.
    EXPECT_EQ(child(weather, "lsup").textFor("text"), "5/14/2020 1:00 PM Local Time");
    const XmlValue& current = child(weather, "cc");
    EXPECT_EQ(child(current, "lsup").textFor("text"), "5/14/2020 12:00:00 PM GMT");
    EXPECT_FALSE(child(current, "icon").textFor("text").empty());
    EXPECT_FALSE(child(child(current, "wind"), "t").textFor("text").empty());

    const XmlList& days = child(child(weather, "dayf"), "day").list();
    ASSERT_EQ(days.size(), 10u);
    for (std::size_t d = 0; d < days.size(); ++d) {
        // Days are numbered from 0, the current day.
        EXPECT_EQ(days[d].textFor("d"), std::to_string(d));
        // std::stod throws on text that does not begin with a number, so an empty or wordy
        // temperature fails the test even before the comparisons. The limits are wide on purpose:
        // they rule out nonsense, not particular weather.
        double high = std::stod(child(days[d], "hi").textFor("text"));
        double low = std::stod(child(days[d], "low").textFor("text"));
        EXPECT_LE(low, high);
        EXPECT_GT(high, -40);
        EXPECT_LT(high, 45);
        EXPECT_EQ(child(days[d], "part").list().size(), 2u);
    }
    // Sunrise in Zurich in mid-May is a little before six.
    EXPECT_EQ(child(days[0], "sunr").textFor("text").substr(0, 3), "05:");

    // The list starts at the current local hour and moves on one hour per entry. From 13:00, entry
    // 11 is 13 + 11 = 24, which is midnight and must already carry the next date as 12:00 AM;
    // entry 23 is noon of that day.
    const XmlList& hours = child(child(weather, "hbhf"), "hday").list();
    ASSERT_GE(hours.size(), 48u);
    EXPECT_EQ(hours[0].textFor("dt"), "5/14/20 1:00 PM");
    EXPECT_EQ(hours[11].textFor("dt"), "5/15/20 12:00 AM");
    EXPECT_EQ(hours[23].textFor("dt"), "5/15/20 12:00 PM");
    EXPECT_EQ(child(child(weather, "pa"), "p0").find("v") != nullptr, true);
    EXPECT_EQ(child(child(weather, "EQ"), "q").list().size(), 40u) << "more than a page of the events panel";
}

// Generated weather has to be repeatable, or a client asking twice within the hour would see it
// change. A minute later the hours must be identical; a day later the list must start a day later.
TEST_F(SampleServiceTest, ForecastIsStableWithinTheHourAndFollowsTheClock)
{
    service.setFixedTime(fixedNow);
    auto first = get(SampleHosts::serviceHost(SampleHosts::forecast2, 2), forecastQuery).body;
    service.setFixedTime(fixedNow + 60);
    auto second = get(SampleHosts::serviceHost(SampleHosts::forecast2, 2), forecastQuery).body;
    // Compares only from the hourly part on, because the text before it carries the issue time,
    // which moves with the clock. If the part were missing, find would answer npos and substr
    // would throw, so two answers without it cannot pass as equal.
    auto hoursOf = [](const std::string& body) { return body.substr(body.find("<hbhf>")); };
    EXPECT_EQ(hoursOf(first), hoursOf(second));
    // 86400 seconds are one day, so the 1:00 PM entry moves from 5/14/20 to 5/15/20.
    service.setFixedTime(fixedNow + 86400);
    auto nextDay = get(SampleHosts::serviceHost(SampleHosts::forecast2, 2), forecastQuery).body;
    EXPECT_NE(nextDay.find("<hday dt=\"5/15/20 1:00 PM\">"), std::string::npos);
}

// Covers the forms in which a client names a place: a code with no known town behind it, and
// positions as latitude;longitude, one of them with a negative latitude.
TEST_F(SampleServiceTest, AnyCodeAndAnyPositionGetAForecast)
{
    for (std::string location : { "ZZXX9999", "GEOLOC:47.370000;8.540000", "GEOLOC:-12.500000;130.800000" }) {
        auto result = get(SampleHosts::serviceHost(SampleHosts::geo, 3),
            "/wsi/wsiservices.aspx?url=http://x/weather/local/" + location
                + "?cc=*&EarthQuake=0&DailyFC=1&HourlyFC=1&Archive=0&Alerts=0&Maps=0");
        ASSERT_EQ(result.statusCode(), 200) << location;
        auto document = XmlDictionaryReader::dictionaryForXMLString(result.body);
        ASSERT_TRUE(document) << location;
        const XmlValue& weather = document->at("weather");
        EXPECT_FALSE(child(weather, "LOC").textFor("text").empty()) << location;
        // EarthQuake=0 must leave the element out altogether, not send it empty.
        EXPECT_EQ(weather.find("EQ"), nullptr) << "earthquakes were not asked for";
        EXPECT_TRUE(child(child(weather, "dayf"), "day").isList()) << location;
    }
    // A bare position still gets a place name: 47.37, 8.54 is answered as Zurich.
    auto byPosition = get("forecast.svc1.localhost",
        "/wsi/wsiservices.aspx?url=http://x/weather/local/GEOLOC:47.370000;8.540000?cc=*&DailyFC=1&HourlyFC=1");
    EXPECT_NE(byPosition.body.find("<LN>Zurich</LN>"), std::string::npos);
}

// When changing the literal, mind that a hex escape swallows every hex digit after it. The Z and
// the r end theirs; a letter from a to f in that place would become part of the byte.
TEST_F(SampleServiceTest, LongAndHostileNamesStillGiveWellFormedAnswers)
{
    // The generated place name carries the code: markup, quotes, control
    // characters, a byte that is not UTF-8, and far more than a line's worth.
    std::string code = "<b>&\"'\t\x01\xFFZ\xC3\xBCrich" + std::string(600, 'x');
    // The code is percent-encoded so that its own ampersand and quotes stay inside the url
    // parameter and do not cut the query short.
    auto result = get(SampleHosts::serviceHost(SampleHosts::forecast, 1),
        "/wsi/wsiservices.aspx?url=http://x/weather/local/" + percentEncodeQuery(code)
            + "?cc=*&EarthQuake=1&DailyFC=1&HourlyFC=1&Archive=1&Alerts=1&Maps=1&archive365=1&AQ=1&tideDays=10"
              "&tideMode=asg&sstfull=1");
    ASSERT_EQ(result.statusCode(), 200);
    auto document = XmlDictionaryReader::dictionaryForXMLString(result.body);
    // Parsing is the main check, since XML 1.0 allows neither the control character \x01 nor a
    // byte that is not valid UTF-8.
    ASSERT_TRUE(document) << result.body.substr(0, 2000);
    const XmlValue& weather = document->at("weather");
    std::string name = child(weather, "LN").textFor("text");
    // rfind from position 0 tests for a prefix. The name is compared up to the tab and again from
    // the Z on, which leaves open what stands in place of the two forbidden bytes between them.
    EXPECT_EQ(name.rfind("Sample Town <b>&\"'\t", 0), 0u) << name;
    EXPECT_NE(name.find("Z\xC3\xBCrich" + std::string(600, 'x')), std::string::npos);
    // Looks at the raw body, where the markup must appear escaped; in the parsed text it would be
    // plain again.
    EXPECT_NE(result.body.find("Station Sample Town &lt;b&gt;"), std::string::npos) << "the long sea-temperature line";
}

// Each row sends one kind of location request and names the root and the record element its answer
// must have, as the endpoints do not share one format.
TEST_F(SampleServiceTest, LocationServiceAnswersPlacesAndStations)
{
    struct Case {
        std::string host;
        std::string target;
        std::string root;
        std::string records;
    };
    const std::vector<Case> cases {
        { SampleHosts::locationHost(SampleHosts::places, 1),
            "/tessalylocation/getLocation.aspx?type=2&coordinates=1&filter=zur&max=10&page=0&la=en&order=1",
            "locations", "l" },
        { SampleHosts::locationHost(SampleHosts::places, 2),
            "/wsi/wsiservices.aspx?url=locfind&lat=47.37000000&lon=8.54000000&foreca=1&hideStreetName=1&la=en", "ls",
            "l" },
        { SampleHosts::locationHost(SampleHosts::stations, 3), "/tessalysst/getSST.aspx?filter=new", "ls", "SST" },
        { SampleHosts::locationHost(SampleHosts::tideStations, 4), "/tide/tideservices.aspx?filter=syd", "ls",
            "ltide" },
        { SampleHosts::locationHost(SampleHosts::tideStations, 5),
            "/tide/tideservices.aspx?geofilter=&lat=40.70000000&lon=-74.00000000", "ls", "ltide" },
    };
    for (auto& c : cases) {
        auto result = get(c.host, c.target);
        ASSERT_EQ(result.statusCode(), 200) << c.target;
        auto document = XmlDictionaryReader::dictionaryForXMLString(result.body);
        ASSERT_TRUE(document) << c.target;
        // Checked first so that the lookup of the root in the next line has something to find.
        ASSERT_TRUE(document->count(c.root)) << c.target;
        EXPECT_NE(document->at(c.root).find(c.records), nullptr) << c.target;
    }
    auto search = XmlDictionaryReader::dictionaryForXMLString(
        get("places.loc1.localhost", "/tessalylocation/getLocation.aspx?filter=zur&max=5&page=0").body);
    EXPECT_EQ(child(search->at("locations"), "l").textFor("N"), "Zurich");
    // The same code the forecast query uses, so a place found by search can be asked for its
    // forecast.
    EXPECT_EQ(child(search->at("locations"), "l").textFor("W"), "SZXX0033");
}

// Other tests rely on this record to judge what a client sent, so the target must be kept
// unaltered and the headers in the order they were sent.
TEST_F(SampleServiceTest, RecordsEveryRequestWithHostTargetAndHeadersInOrder)
{
    HttpRequest request;
    request.url = service.url("forecast.svc2.localhost", forecastQuery);
    request.headers = { { "UA-Z", "1" }, { "UA-O", "10100" }, { "UA-TZ", "Europe/Zurich (60)" } };
    HttpClient::sendSynchronousRequest(request);
    get("radar.svc3.localhost", "/ridge/radservices.aspx?v=1&m=60&i=5&loc=ridge1");

    auto all = service.requests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].host, "forecast.svc2.localhost");
    EXPECT_EQ(all[0].target, forecastQuery);
    EXPECT_EQ(all[0].path, "/wsi/wsiservices.aspx");
    EXPECT_EQ(all[0].parameter("DailyFC"), "1");
    // Asked in lower case though sent as UA-O: lookup ignores case, while the list itself keeps
    // the names as sent.
    EXPECT_EQ(all[0].header("ua-o"), "10100");
    std::vector<std::string> uaNames;
    // Keeps only the headers set above, because the client also sends some of its own, such as
    // Host.
    for (auto& [name, value] : all[0].headers) {
        if (name.rfind("UA-", 0) == 0)
            uaNames.push_back(name);
    }
    EXPECT_EQ(uaNames, (std::vector<std::string> { "UA-Z", "UA-O", "UA-TZ" }));
    // A domain selects the hosts below it, so svc3.localhost finds the request to
    // radar.svc3.localhost.
    EXPECT_EQ(service.requestsTo("svc3.localhost").size(), 1u);
    EXPECT_EQ(service.requestsTo("svc1.localhost").size(), 0u);
    service.clearRequests();
    EXPECT_EQ(service.requestCount(), 0u);
}

// The more specific name wins whatever the order of the calls: radar.svc1 is exempt from the
// failure of svc1, while forecast.svc1 and tide.svc1 get it.
TEST_F(SampleServiceTest, FailuresApplyPerDomainAndPerHost)
{
    service.fail("svc1.localhost", SampleFailure::Status, 503);
    service.fail("radar.svc1.localhost", SampleFailure::None);
    service.fail("forecast.svc2.localhost", SampleFailure::Refuse);
    service.fail("loc3.localhost", SampleFailure::DataPending);

    EXPECT_EQ(get("forecast.svc1.localhost", forecastQuery).statusCode(), 503);
    EXPECT_EQ(get("tide.svc1.localhost", "/tide/tideservices.aspx?mode=gas&loc=X").statusCode(), 503);
    EXPECT_EQ(get("radar.svc1.localhost", "/ridge/radservices.aspx?v=1").statusCode(), 200);
    auto refused = get("forecast.svc2.localhost", forecastQuery);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, NetError::NetworkConnectionLost);
    // Refuse closes before any head is sent, so there is no response at all, unlike a truncated
    // answer, which leaves a status behind.
    EXPECT_FALSE(refused.response);
    // Names are compared whole, so a failure on forecast.svc2 does not touch forecast2.svc2.
    EXPECT_EQ(get("forecast2.svc2.localhost", forecastQuery).statusCode(), 200);
    auto pending = get("places.loc3.localhost", "/tessalylocation/getLocation.aspx?filter=a");
    EXPECT_NE(pending.body.find("dataPending"), std::string::npos);
    EXPECT_NE(pending.body.find("sessionID=\""), std::string::npos);
    EXPECT_NE(pending.body.find("sessionT=\""), std::string::npos);
    // The size shows that the short text came in place of a full answer, not in addition to it.
    EXPECT_LT(pending.body.size(), 1000u);

    service.clearBehaviours();
    EXPECT_EQ(get("forecast.svc1.localhost", forecastQuery).statusCode(), 200);
}

TEST_F(SampleServiceTest, BrokenBodiesAreBrokenTheWayAskedFor)
{
    // Given without a host, the text is served on every host, so both failures below start from
    // the same good document of 41 bytes.
    service.serveText("/feed.xml", "<a><b>0123456789</b><c>abcdefghij</c></a>");
    service.fail("forecast.svc1.localhost", SampleFailure::Malformed);
    service.fail("forecast.svc2.localhost", SampleFailure::Truncated);

    auto malformed = get("forecast.svc1.localhost", "/feed.xml");
    EXPECT_EQ(malformed.statusCode(), 200);
    // For HTTP this is a complete, successful answer; only the parser can tell that something is
    // wrong.
    EXPECT_FALSE(malformed.error);
    EXPECT_FALSE(XmlDictionaryReader::dictionaryForXMLString(malformed.body));

    auto truncated = get("forecast.svc2.localhost", "/feed.xml");
    ASSERT_TRUE(truncated.error);
    // The head announces all 41 bytes but only about half of them arrive before the close, which
    // the client must report as a lost connection and not as a short but good answer.
    EXPECT_EQ(truncated.error->code, NetError::NetworkConnectionLost);
    EXPECT_EQ(truncated.statusCode(), 200) << "the head arrived before the body broke off";
}

// The code SZXX0006 tells the sources apart: it is expected from the fixture on loc2 and must be
// absent from the generated answer on loc1.
TEST_F(SampleServiceTest, ServesNamedFixturesPerPathAndHost)
{
    service.serveFixture("/tessalylocation/getLocation.aspx", "sample-service/place-search-bern.xml", "loc2.localhost");
    auto fixture = get("places.loc2.localhost", "/tessalylocation/getLocation.aspx?filter=whatever");
    EXPECT_NE(fixture.body.find("SZXX0006"), std::string::npos);
    auto generated = get("places.loc1.localhost", "/tessalylocation/getLocation.aspx?filter=bern");
    EXPECT_EQ(generated.body.find("SZXX0006"), std::string::npos);

    // A fixture file that cannot be found answers 500, while a path nobody serves answers 404, so
    // a mistyped file name is not mistaken for a wrong path.
    service.serveFixture("/missing.xml", "sample-service/no-such-file.xml");
    EXPECT_EQ(get("a.localhost", "/missing.xml").statusCode(), 500);
    EXPECT_EQ(get("a.localhost", "/no/such/endpoint").statusCode(), 404);
}

TEST_F(SampleServiceTest, StopsCleanlyWhileARequestIsHeld)
{
    // The empty name applies to every host.
    service.fail("", SampleFailure::NoAnswer);
    HttpResult held;
    // Needs its own thread, as the call blocks while the service holds the request. The result is
    // written there and read here only after the join.
    std::thread client([&] { held = get("forecast.svc4.localhost", forecastQuery, 30); });
    // Without this wait, stop could run before the request arrived, and the test would no longer
    // cover a held request.
    ASSERT_TRUE(service.waitForRequests(1, 5));
    auto started = std::chrono::steady_clock::now();
    service.stop();
    client.join();
    // Far below the client's 30 seconds, so passing means that stop released the request, not that
    // the client gave up.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(held.error);
    EXPECT_FALSE(service.isRunning());
    EXPECT_EQ(service.port(), 0);
}

// The log a test prints when its wait ends: what came, when, and how (or
// whether) it was answered; a held request, once its failure is lifted, ends
// unanswered at once, so that the client goes on to its next service.
TEST_F(SampleServiceTest, TheRequestLogTellsWhatWasAnsweredAndALiftedHoldEndsUnanswered)
{
    EXPECT_EQ(service.requestLog(), "no requests\n");
    // Together with the 503 below and a host left alone, this gives the log its three outcomes:
    // answered, answered with an error, and unanswered.
    service.fail("forecast.svc1.localhost", SampleFailure::NoAnswer);
    service.fail("tide.svc1.localhost", SampleFailure::Status, 503);
    get("radar.svc1.localhost", "/ridge/radservices.aspx?v=1");
    get("tide.svc1.localhost", "/tide/tideservices.aspx?mode=gas&loc=X");
    HttpResult held;
    std::thread client([&] { held = get("forecast.svc1.localhost", forecastQuery, 30); });
    ASSERT_TRUE(service.waitForRequests(3, 5));
    std::string log = service.requestLog();
    EXPECT_NE(log.find("GET radar.svc1.localhost/ridge/radservices.aspx?v=1 -> 200 at "), std::string::npos) << log;
    EXPECT_NE(log.find("GET tide.svc1.localhost/tide/tideservices.aspx?mode=gas&loc=X -> 503 at "), std::string::npos)
        << log;
    // The line break directly after the words shows that no time follows, as nothing was sent.
    EXPECT_NE(log.find("GET forecast.svc1.localhost" + forecastQuery + " -> no answer\n"), std::string::npos) << log;
    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_LE(requests[0].received, *requests[0].answered);
    EXPECT_LE(requests[0].received, requests[1].received);
    EXPECT_EQ(requests[1].status, 503);

    auto lifted = std::chrono::steady_clock::now();
    // Setting None while the request is held is what lifts the hold. The request is not answered
    // late; its connection is closed.
    service.fail("forecast.svc1.localhost", SampleFailure::None);
    client.join();
    EXPECT_LT(std::chrono::steady_clock::now() - lifted, std::chrono::seconds(5));
    EXPECT_TRUE(held.error);
    EXPECT_FALSE(held.response);

    // Past the first lines only what went wrong is listed; the rest is counted.
    for (int i = 0; i < 3; ++i)
        get("radar.svc1.localhost", "/ridge/radservices.aspx?v=1");
    // The service notes an answer once it has sent it, a moment after the
    // client may have read it: wait until the three are noted as answered.
    auto listedOnce = [](const std::string& log) { return log.find("radservices") == log.rfind("radservices"); };
    // Six requests have come by now. With a limit of 1 the first radar request is listed for its
    // place, the 503 and the held one for their outcome, and the last three are only counted. So
    // "radservices" must occur once, which is when find and rfind agree; a radar request not yet
    // noted as answered would be listed too and make them differ.
    std::string shortLog = service.requestLog(1);
    // Fetches the log again until it settles or ten seconds are over; the expectation after the
    // loop repeats the condition, so running out of time fails and prints the log.
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !listedOnce(shortLog) && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shortLog = service.requestLog(1);
    }
    EXPECT_EQ(shortLog.find("radservices"), shortLog.rfind("radservices")) << shortLog;
    EXPECT_NE(shortLog.find("-> 503"), std::string::npos) << shortLog;
    EXPECT_NE(shortLog.find("-> no answer"), std::string::npos) << shortLog;
    EXPECT_NE(shortLog.find("and 3 more, answered\n"), std::string::npos) << shortLog;
}

// Works without the fixture because it needs two services and decides itself when each one starts.
TEST(SampleServiceStart, TakesAChosenPortAndRefusesATakenOne)
{
    SampleService first;
    ASSERT_TRUE(first.start());
    SampleService second;
    EXPECT_FALSE(second.start(first.port()));
    // Read before stopping, since port answers 0 afterwards.
    int port = first.port();
    first.stop();
    // The same object that failed to start must be able to start once the port is free.
    EXPECT_TRUE(second.start(port));
    EXPECT_EQ(second.port(), port);
}

// Drives the service by HTTP alone, the way another process has to, and uses the object only to
// confirm the effect.
TEST_F(SampleServiceTest, ControlHostSwitchesFailuresAndListsRequestsForOtherProcesses)
{
    EXPECT_EQ(get(SampleService::controlHost, "/fail?host=svc2.localhost&mode=503").statusCode(), 200);
    // An unknown mode is turned down with 400 and leaves the failure set just before in place, as
    // the 503 in the next line shows.
    EXPECT_EQ(get(SampleService::controlHost, "/fail?host=svc2.localhost&mode=sometimes").statusCode(), 400);
    EXPECT_EQ(get("forecast.svc2.localhost", forecastQuery).statusCode(), 503);

    auto listed = get(SampleService::controlHost, "/requests");
    EXPECT_EQ(listed.response->headers.value("Content-Type"), "application/json");
    EXPECT_NE(listed.body.find("\"host\": \"forecast.svc2.localhost\""), std::string::npos);
    EXPECT_EQ(service.requestCount(), 1u) << "control requests are not recorded";

    get(SampleService::controlHost, "/clear");
    // Checked before the next request, which would itself be recorded.
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_EQ(get("forecast.svc2.localhost", forecastQuery).statusCode(), 200);
}

// Uses a bare socket because an HTTP client would send a request at once; here the connection
// stays open without a byte, and stop must not wait for it.
TEST_F(SampleServiceTest, StopsPromptlyWithAnIdleClientConnected)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(service.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // connect returns as soon as the system has completed the handshake, so the service gets a
    // moment to accept the connection before it is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto started = std::chrono::steady_clock::now();
    service.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    close(fd);
}

// A number must fill the whole text and be a possible HTTP status: "404x" is not read as 404, and
// 99 has too few digits. What cannot be read gives no value, not a default failure.
TEST(SampleServiceModes, ReadsModeTexts)
{
    EXPECT_EQ(SampleService::behaviourFromText("refuse")->failure, SampleFailure::Refuse);
    EXPECT_EQ(SampleService::behaviourFromText("pending")->failure, SampleFailure::DataPending);
    EXPECT_EQ(SampleService::behaviourFromText("404")->status, 404);
    EXPECT_FALSE(SampleService::behaviourFromText("404x"));
    EXPECT_FALSE(SampleService::behaviourFromText("99"));
    EXPECT_FALSE(SampleService::behaviourFromText(""));
}

// These answers pass every check of transport and syntax, so a client can notice them only by
// their content. Each row also ties the mode text of the control host to its enum value.
TEST_F(SampleServiceTest, HollowAnswersAreWellFormedAndHoldNothingToShow)
{
    service.setFixedTime(fixedNow);
    const std::string radar = "/ridge/radservices.aspx?v=1&m=60&i=5&loc=ridge1";
    struct Case {
        SampleFailure failure;
        std::string mode;
        std::string host;
        std::string target;
        std::string root;
    } cases[] = {
        { SampleFailure::Portal, "portal", "forecast.svc1.localhost", forecastQuery, "html" },
        { SampleFailure::ErrorDocument, "errordoc", "forecast.svc1.localhost", forecastQuery, "error" },
        { SampleFailure::EmptyDocument, "empty", "forecast.svc1.localhost", forecastQuery, "weather" },
        { SampleFailure::EmptyDocument, "empty", "radar.svc1.localhost", radar, "radar" },
        { SampleFailure::AbsurdValues, "absurd", "forecast.svc1.localhost", forecastQuery, "weather" },
        { SampleFailure::Zeros, "zeros", "forecast.svc1.localhost", forecastQuery, "weather" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SampleService::behaviourFromText(c.mode)->failure, c.failure) << c.mode;
        // Replaces the failure of the previous row under the same empty name, so nothing needs
        // clearing between rows. The two rows for an empty document show that its root follows
        // what was asked: weather or radar.
        service.fail("", c.failure);
        auto result = get(c.host, c.target);
        EXPECT_EQ(result.statusCode(), 200) << c.mode;
        XmlError error;
        auto document = XmlDictionaryReader::dictionaryForXMLString(result.body, &error);
        ASSERT_TRUE(document) << c.mode << ": " << error.description;
        EXPECT_TRUE(document->count(c.root)) << c.mode << ": " << result.body.substr(0, 200);
    }
    service.fail("", SampleFailure::EmptyDocument);
    std::string empty = get("forecast.svc1.localhost", forecastQuery).body;
    EXPECT_NE(empty.find("<weather/>"), std::string::npos) << empty;
    EXPECT_EQ(empty.find("<cc>"), std::string::npos) << empty;

    // The absurd forecast keeps its shape and dates, not one real value.
    service.fail("", SampleFailure::AbsurdValues);
    std::string absurd = get("forecast.svc1.localhost", forecastQuery).body;
    service.clearBehaviours();
    std::string real = get("forecast.svc1.localhost", forecastQuery).body;
    // Either limit of a 32-bit integer will do, as the test does not depend on which of them a
    // given field receives.
    EXPECT_TRUE(absurd.find("<tmp>2147483647</tmp>") != std::string::npos
        || absurd.find("<tmp>-2147483648</tmp>") != std::string::npos);
    EXPECT_NE(absurd.find("<sunr>25:61 PM</sunr>"), std::string::npos);
    // Real sunrises begin with 0, as in "05:", so finding none shows that every one was replaced.
    EXPECT_EQ(absurd.find("<sunr>0"), std::string::npos);
    // Collects the start of each hour element up to the end of its date. The searched text is 10
    // characters long, so the search for the closing quote begins at + 10; any earlier and it
    // would stop at the opening one.
    auto hours = [](const std::string& body) {
        std::vector<std::string> dates;
        for (auto at = body.find("<hday dt=\""); at != std::string::npos; at = body.find("<hday dt=\"", at + 1))
            dates.push_back(body.substr(at, body.find('"', at + 10) - at));
        return dates;
    };
    EXPECT_EQ(hours(absurd), hours(real));
    // Two empty lists would also be equal, so this makes sure that there were dates to compare.
    EXPECT_FALSE(hours(real).empty());

    // The forecast of zeros keeps its shape and dates, at the position 0, 0.
    service.fail("", SampleFailure::Zeros);
    std::string zeros = get("forecast.svc1.localhost", forecastQuery).body;
    EXPECT_NE(zeros.find("<geo lat=\"0\" lon=\"0\""), std::string::npos) << zeros.substr(0, 800);
    EXPECT_NE(zeros.find("<tmp>0</tmp>"), std::string::npos);
    // The declaration must come through untouched: a version turned into 0 would make the document
    // unreadable.
    EXPECT_EQ(zeros.rfind("<?xml version=\"1.0\"", 0), 0u);
    EXPECT_EQ(hours(zeros), hours(real));
}

// All five endpoints answer in one format, so one loop can check them: a grid of points within the
// borders, each with a value of its service and the steps asked for.
TEST_F(SampleServiceTest, RegionMapsAnswerPointsInsideTheRegion)
{
    service.setFixedTime(fixedNow);
    // A box 1 degree high and 2 degrees wide with a grid of 6 by 8, hence the 48 points expected
    // below.
    const std::string region
        = "top=50.500000&left=10.000000&bottom=49.500000&right=12.000000&numberX=6&numberY=8&zoom=7";
    struct Case {
        std::string host;
        std::string target;
        std::string attribute; // one every point carries
        // Steps expected per point: 24 hours in steps of 3 make 8, 5 days in steps of 1 make 5,
        // and a request naming neither hour nor day gets none.
        std::size_t steps;
    };
    const std::vector<Case> cases {
        { "forecast.svc1.localhost",
            "/wsi/wsiservices.aspx?url=regionfind&" + region + "&hour=0&number=24&step=3&Population=2", "tempC", 8 },
        { "forecast.svc2.localhost",
            "/wsi/wsiservices.aspx?url=regionfind&" + region + "&day=0&number=5&step=1&Population=2", "icon", 5 },
        { "forecast.svc3.localhost", "/wsi/wsiservices.aspx?url=regionfind&" + region + "&Population=2", "pop", 0 },
        { "sst.svc1.localhost", "/tessalysst/getsst.aspx?url=regionfind&" + region + "&full=1&onlyNDBS=0", "WaterTmpC",
            0 },
        { "tide.svc1.localhost", "/tide/tideservices.aspx?" + region, "station", 0 },
    };
    for (auto& c : cases) {
        auto result = get(c.host, c.target);
        ASSERT_EQ(result.statusCode(), 200) << c.target;
        auto document = XmlDictionaryReader::dictionaryForXMLString(result.body);
        ASSERT_TRUE(document) << c.target;
        const XmlList& points = child(document->at("wxmap"), "l").list();
        ASSERT_EQ(points.size(), 48u) << c.target;
        for (auto& point : points) {
            double latitude = std::stod(point.textFor("lat"));
            double longitude = std::stod(point.textFor("lon"));
            EXPECT_TRUE(latitude <= 50.5 && latitude >= 49.5 && longitude >= 10 && longitude <= 12) << c.target;
            EXPECT_FALSE(point.textFor(c.attribute).empty()) << c.target;
            const XmlValue* steps = point.find("s");
            // The parser gives a repeated element as a list and a single one as the value itself,
            // so absent, single and repeated are counted separately.
            EXPECT_EQ(steps ? (steps->isList() ? steps->list().size() : 1u) : 0u, c.steps) << c.target;
        }
    }
    auto hourly = XmlDictionaryReader::dictionaryForXMLString(get("forecast.svc1.localhost",
        "/wsi/wsiservices.aspx?url=regionfind&" + region + "&hour=0&number=24&step=3&Population=2")
                                                                  .body);
    const XmlValue& first = child(hourly->at("wxmap"), "l").list()[0];
    // The first step is the current hour, 12:00 GMT or 1:00 PM local time; the second, 3 hours on,
    // is 4:00 PM.
    EXPECT_EQ(child(first, "s").list()[1].textFor("dt"), "5/14/20 4:00 PM") << "three hours on, local time";
}

// With every part switched off, the answer shrinks to the header directly below the root: the
// place for ZIP code 10001 and the codes a client needs for its later requests.
TEST_F(SampleServiceTest, ZipLookupAnswersThePlaceWithItsCodes)
{
    auto result = get(SampleHosts::locationHost(SampleHosts::places, 1),
        "/wsi/wsiservices.aspx?url=http://xoap.example/weather/local/10001?cc=*&dayf=10&prod=xoap&par=5974618352"
        "&key=3f19b6e2c7d05a4b&unit=m&origin=123&EarthQuake=0&DailyFC=0&HourlyFC=0&Archive=0&Alerts=0&Maps=0"
        "&appid=zx");
    auto document = XmlDictionaryReader::dictionaryForXMLString(result.body);
    ASSERT_TRUE(document);
    const XmlValue& location = document->at("weather");
    EXPECT_EQ(child(location, "LN").textFor("text"), "New York");
    EXPECT_EQ(child(location, "LN_wc").textFor("text"), "USNY0996");
    EXPECT_FALSE(child(location, "LN_fc").textFor("text").empty());
    EXPECT_EQ(document->at("weather").find("dayf"), nullptr) << "no forecast parts were asked for";
}
