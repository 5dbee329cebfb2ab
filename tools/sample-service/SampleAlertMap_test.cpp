/*
 * Checks the map answers end to end: each test asks a running sample service over HTTP, parses the
 * XML it gets back and looks at the resulting tree. The fixture starts the service and pins its
 * clock, so that times in the answers can be compared with fixed strings. Small helpers smooth
 * over the parsed form, in which a child may be a single value or a list.
 */
#include "sample-service/SampleAirQualityMap.h"
#include "sample-service/SampleAlertMap.h"
#include "sample-service/SampleService.h"

#include "platform/net/HttpClient.h"
#include "platform/xml/XmlDictionaryReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

using namespace zx;

namespace {

// 2020-05-14 12:30:00 GMT.
constexpr double fixedAlertTime = 1589459400.0;

class SampleMapAnswersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal check, because no request can work without the service; GoogleTest then skips
        // the test body.
        ASSERT_TRUE(service.start());
        // Half past the hour, so a time rounded down to the hour differs from the clock itself.
        service.setFixedTime(fixedAlertTime);
    }

    // Fetches and parses one document. Failures are recorded without ending the test, and an empty
    // result comes back when parsing fails, so callers assert on it before they read it.
    std::optional<XmlDictionary> document(const std::string& host, const std::string& target)
    {
        HttpRequest request;
        request.url = service.url(host, target);
        auto result = HttpClient::sendSynchronousRequest(request);
        EXPECT_EQ(result.statusCode(), 200) << target;
        XmlError error;
        auto parsed = XmlDictionaryReader::dictionaryForXMLString(result.body, &error);
        EXPECT_TRUE(parsed) << target << ": " << error.description;
        return parsed;
    }

    SampleService service;
};

// A child element that may appear once or many times, as a list.
XmlList all(const XmlValue& parent, const std::string& name)
{
    const XmlValue* value = parent.find(name);
    if (!value)
        return {};
    // A lone child is wrapped in a list of one, so callers can loop without caring how many there
    // were.
    return value->isList() ? value->list() : XmlList { *value };
}

// A missing child reads as an empty string, so the comparisons in the tests fail cleanly and
// nothing null is followed.
std::string text(const XmlValue& parent, const std::string& name)
{
    const XmlValue* value = parent.find(name);
    return value ? value->textFor("text") : std::string();
}

struct Vertex {
    double latitude;
    double longitude;
};

std::vector<Vertex> vertices(const std::string& polygon)
{
    std::vector<Vertex> list;
    std::istringstream tokens(polygon);
    std::string token;
    // Splits at white space, then at the comma: "36.90,-100.00" becomes latitude 36.9 and
    // longitude -100. A token without a comma is dropped, which leaves the polygon with fewer
    // points.
    while (tokens >> token) {
        auto comma = token.find(',');
        if (comma != std::string::npos)
            list.push_back({ std::atof(token.substr(0, comma).c_str()), std::atof(token.substr(comma + 1).c_str()) });
    }
    return list;
}

TEST_F(SampleMapAnswersTest, AlertMapHasColouredAreasWithClosedPolygonsAndOneCrossesTheDateLine)
{
    auto alerts = document("alert.svc1.localhost", "/TessalyAlertAsp/getalert.aspx?model=ios&type=2&euro=1&usa=1");
    ASSERT_TRUE(alerts);
    XmlList areas = all(alerts->at("alerts"), "alert");
    // Both parts are requested, so the answer must hold the whole table.
    ASSERT_EQ(areas.size(), SampleAlertMap::areas().size());
    std::set<std::string> ids;
    bool acrossDateLine = false;
    for (const auto& area : areas) {
        ids.insert(text(area, "ID"));
        EXPECT_FALSE(text(area, "type").empty());
        EXPECT_NE(text(area, "desc").find('\n'), std::string::npos) << "a title line, then the text";
        // The fixed-width form sorts as text in time order.
        EXPECT_LT(text(area, "beg"), text(area, "end"));
        EXPECT_EQ(text(area, "beg").size(), 19u) << text(area, "beg");
        EXPECT_GT(std::atoi(text(area, "t").c_str()), 0);
        // Base 16 accepts a colour with or without the 0x prefix; nothing may be left above 24
        // bits.
        EXPECT_EQ(std::strtoul(text(area, "ct").c_str(), nullptr, 16) >> 24, 0u) << text(area, "ct");
        for (const auto& polygon : all(area, "poli")) {
            auto points = vertices(polygon.textFor("text"));
            ASSERT_GE(points.size(), 4u);
            EXPECT_EQ(points.front().latitude, points.back().latitude);
            EXPECT_EQ(points.front().longitude, points.back().longitude);
            // Start at the opposite ends so that the first point replaces both.
            double east = -180, west = 180;
            for (const auto& p : points) {
                EXPECT_TRUE(p.latitude > -90 && p.latitude < 90 && p.latitude != 0);
                EXPECT_TRUE(p.longitude > -180 && p.longitude < 180 && p.longitude != 0);
                east = std::max(east, p.longitude);
                west = std::min(west, p.longitude);
            }
            // A polygon with points near both 180 and -180 crosses the meridian, as the one from
            // 177.5 to -178.4 does.
            acrossDateLine |= east > 160 && west < -160;
        }
    }
    EXPECT_EQ(ids.size(), areas.size()) << "identifiers are unique";
    EXPECT_TRUE(acrossDateLine);
    // These positions rely on the order of the area table.
    EXPECT_EQ(text(areas[2], "ct"), "ff8000");
    EXPECT_EQ(text(areas[1], "IDH"), "154") << "a hail area";
    EXPECT_EQ(all(areas[3], "poli").size(), 2u) << "an area of two polygons";

    // The parts follow "euro" and "usa"; the spare domain's lower-case folder answers too.
    auto europe = document("alert.svc4.localhost", "/tessalyalertasp/getalert.aspx?model=ios&type=2&euro=1&usa=0");
    ASSERT_TRUE(europe);
    XmlList european = all(europe->at("alerts"), "alert");
    ASSERT_EQ(european.size(), 2u);
    EXPECT_EQ(text(european[0], "ID"), "5201");
    EXPECT_EQ(text(european[1], "ct"), "0x708090");
}

TEST_F(SampleMapAnswersTest, HurricaneTrackRunsFromPastPointsThroughTheCurrentHourToForecasts)
{
    auto alerts = document("alert.svc1.localhost", "/TessalyAlertAsp/getalert.aspx?model=ios&type=2&euro=1&usa=1");
    ASSERT_TRUE(alerts);
    std::optional<XmlValue> hurricane;
    for (const auto& area : all(alerts->at("alerts"), "alert")) {
        if (area.find("track"))
            hurricane = area;
    }
    ASSERT_TRUE(hurricane);
    EXPECT_EQ(text(*hurricane, "type"), "Hurricane Warning");
    XmlList points = all(*hurricane->find("track"), "pt");
    ASSERT_GE(points.size(), 10u);
    int currents = 0;
    std::string previous;
    for (const auto& point : points) {
        int current = std::atoi(point.textFor("current").c_str());
        EXPECT_TRUE(current >= 0 && current <= 2);
        if (current == 1) {
            ++currents;
            EXPECT_EQ(point.textFor("t"), "2020-05-14T12:00:00") << "the current hour";
        }
        // The previous time is empty at first, and an empty string sorts before any time, so the
        // first point passes; from then on times must strictly rise.
        EXPECT_LT(previous, point.textFor("t"));
        previous = point.textFor("t");
        EXPECT_EQ(point.textFor("tcdvlLbl").size(), 1u);
        EXPECT_EQ(point.textFor("wspd0"), "34");
        EXPECT_LE(std::atoi(point.textFor("wrad2").c_str()), std::atoi(point.textFor("wrad0").c_str()));
    }
    EXPECT_EQ(currents, 1);
    EXPECT_EQ(points.front().textFor("current"), "0");
    EXPECT_EQ(points.back().textFor("current"), "2");
}

TEST_F(SampleMapAnswersTest, AirQualityRegionHasOneRatedStationPerCell)
{
    auto stations = document("forecast.svc2.localhost",
        "/wsi/wsiservices.aspx?url=regionfind&top=50.500000&left=10.000000&bottom=49.500000&right=12.000000"
        "&numberX=3&numberY=2&zoom=7&Population=2&aqi=2&weather=0");
    ASSERT_TRUE(stations);
    XmlList list = all(stations->at("AQIRegion"), "AirQuality");
    // Three columns over two degrees and two rows over one degree make six cells, the first
    // centred at 50.25 and 10.33.
    ASSERT_EQ(list.size(), 6u);
    for (const auto& station : list) {
        double latitude = std::atof(station.textFor("lat").c_str());
        double longitude = std::atof(station.textFor("lon").c_str());
        EXPECT_TRUE(latitude > 49.5 && latitude < 50.5 && longitude > 10 && longitude < 12);
        int index = std::atoi(station.textFor("AQI").c_str());
        // The category is recomputed from the sent index, so the two attributes must agree
        // whatever the index is.
        EXPECT_EQ(std::atoi(station.textFor("category").c_str()), SampleAirQualityMap::category(index));
        EXPECT_FALSE(station.textFor("stationCode").empty());
        EXPECT_EQ(station.textFor("tz"), "60");
    }
    // A value on a limit stays in the lower category; 151 and 301 are the first values past
    // theirs.
    EXPECT_EQ(SampleAirQualityMap::category(50), 0);
    EXPECT_EQ(SampleAirQualityMap::category(151), 3);
    EXPECT_EQ(SampleAirQualityMap::category(301), 5);
}

TEST_F(SampleMapAnswersTest, PlaceLookupAnswersNearbyPlacesNearestFirst)
{
    auto places
        = document("forecast.svc1.localhost", "/wsi/wsiservices.aspx?url=locfind&lat=47.400000&lon=8.500000&foreca=1");
    ASSERT_TRUE(places);
    XmlList list = all(places->at("ls"), "l");
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0].textFor("name"), "Zurich");
    EXPECT_EQ(list[0].textFor("code"), "SZXX0033");
    EXPECT_EQ(list[0].textFor("country"), "Switzerland");
    EXPECT_LT(std::atof(list[0].textFor("d").c_str()), 10.0);
    double previous = 0;
    for (const auto& place : list) {
        EXPECT_FALSE(place.textFor("codeForeca").empty());
        double distance = std::atof(place.textFor("d").c_str());
        // Distances may repeat but not fall, as the list is nearest first.
        EXPECT_GE(distance, previous);
        previous = distance;
    }
}

} // namespace
