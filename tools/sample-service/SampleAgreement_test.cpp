// The service's answers agree with each other as the real service's do: a
// map point, an air-quality station and a forecast asked for by their codes
// tell the same values for the same place and time.
#include "sample-service/SampleFeedSections.h"
#include "sample-service/SamplePlaces.h"
#include "sample-service/SampleService.h"
#include "sample-service/SampleWeatherModel.h"

#include "platform/net/HttpClient.h"
#include "platform/xml/XmlDictionaryReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <regex>
#include <set>

using namespace zx;

// Named, not anonymous: the tests of this folder are compiled as one.
namespace agreement {

// 2020-05-14 12:30:00 GMT.
constexpr double fixedNow = 1589459400.0;

// From New York to Albany: two known places and six made-up ones.
const std::string region = "top=42.900000&left=-74.500000&bottom=40.300000&right=-73.200000&numberX=2&numberY=4";

class SampleAgreementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.setFixedTime(fixedNow);
    }

    XmlValue document(const std::string& target)
    {
        HttpRequest request;
        request.url = service.url("forecast.svc1.localhost", target);
        auto result = HttpClient::sendSynchronousRequest(request);
        EXPECT_EQ(result.statusCode(), 200) << target;
        XmlError error;
        auto parsed = XmlDictionaryReader::dictionaryForXMLString(result.body, &error);
        EXPECT_TRUE(parsed) << target << ": " << error.description;
        return XmlValue(parsed.value_or(XmlDictionary {}));
    }

    // A forecast as the application asks for it: the folder of the code's
    // provider, and the parts a page wants.
    XmlValue forecast(const std::string& folder, const std::string& code, const std::string& extra = "")
    {
        return document("/" + folder + "/wsiservices.aspx?url=http://x/weather/local/" + code
            + "?cc=*&dayf=10&prod=xoap&unit=m&EarthQuake=0&DailyFC=1&HourlyFC=1&Archive=0&Alerts=0&Maps=0"
              "&archive365=0&AQ=1"
            + extra);
    }

    SampleService service;
};

const XmlValue& child(const XmlValue& parent, const std::string& name)
{
    static const XmlValue none;
    const XmlValue* value = parent.find(name);
    return value ? *value : none;
}

XmlList all(const XmlValue& parent, const std::string& name)
{
    const XmlValue* value = parent.find(name);
    if (!value)
        return {};
    return value->isList() ? value->list() : XmlList { *value };
}

std::string text(const XmlValue& parent, const std::string& name)
{
    const XmlValue* value = parent.find(name);
    return value ? value->textFor("text") : std::string();
}

// Whole degrees of a temperature the feed writes with one decimal, as a
// client shows it (halves to even): what the map's points must give.
std::string shown(const std::string& written)
{
    return std::to_string(std::lrint(std::atof(written.c_str())));
}

// The overall index of the current hour in a feed's air-quality part.
std::optional<XmlValue> currentOverall(const XmlValue& weather)
{
    for (const auto& value : all(child(weather, "AQIs"), "AirQuality")) {
        if (value.textFor("type") == "999" && value.textFor("allDay") == "0")
            return value;
    }
    return std::nullopt;
}

TEST_F(SampleAgreementTest, AnAirStationsForecastTellsTheIndexOfItsMapMarker)
{
    auto map = document("/wsi/wsiservices.aspx?url=regionfind&" + region + "&Population=2&aqi=2&weather=0");
    XmlList stations = all(child(map, "AQIRegion"), "AirQuality");
    ASSERT_EQ(stations.size(), 8u);
    std::set<std::string> indices;
    for (const auto& station : stations) {
        std::string code = station.textFor("stationCode");
        SCOPED_TRACE(code);
        // The station's page asks for a stand-in place and names the station.
        auto feed = forecast("wsi", "USNY0001", "&aqiCode=" + code);
        auto overall = currentOverall(child(feed, "weather"));
        ASSERT_TRUE(overall);
        EXPECT_EQ(overall->textFor("AQI"), station.textFor("AQI"));
        EXPECT_EQ(overall->textFor("category"), station.textFor("category"));
        indices.insert(station.textFor("AQI"));
    }
    EXPECT_GT(indices.size(), 2u) << "stations differ";
    // A lookup of the place itself tells the index of a station there.
    auto albany = forecast("wsi", "USNY0001");
    auto here = currentOverall(child(albany, "weather"));
    ASSERT_TRUE(here);
    auto station = document("/wsi/wsiservices.aspx?url=regionfind&top=43.150000&left=-74.260000&bottom=42.150000"
                            "&right=-73.260000&numberX=1&numberY=1&Population=2&aqi=2&weather=0");
    EXPECT_EQ(child(child(station, "AQIRegion"), "AirQuality").textFor("AQI"), here->textFor("AQI"));
}

TEST_F(SampleAgreementTest, AMapPointTellsWhatItsForecastTellsByEitherProvidersCode)
{
    auto hours = document("/wsi/wsiservices.aspx?url=regionfind&" + region + "&hour=0&number=6&step=1&Population=2");
    auto days = document("/wsi/wsiservices.aspx?url=regionfind&" + region + "&day=0&number=3&step=1&Population=2");
    XmlList points = all(child(hours, "wxmap"), "l");
    XmlList dayPoints = all(child(days, "wxmap"), "l");
    ASSERT_EQ(points.size(), 8u);
    ASSERT_EQ(dayPoints.size(), 8u);
    std::set<std::string> names;
    for (std::size_t p = 0; p < points.size(); ++p) {
        const XmlValue& point = points[p];
        names.insert(point.textFor("name"));
        for (auto [folder, key] : { std::pair { "wsi", "code" }, std::pair { "foreca", "codeForeca" } }) {
            std::string code = point.textFor(key);
            SCOPED_TRACE(code);
            auto feed = forecast(folder, code);
            const XmlValue& weather = child(feed, "weather");
            EXPECT_EQ(text(weather, "LOC"), code) << "the feed answers for the code asked for";
            EXPECT_EQ(text(weather, "LN"), point.textFor("name"));
            const XmlValue& now = child(weather, "cc");
            EXPECT_EQ(shown(text(now, "tmp")), point.textFor("tempC"));
            EXPECT_EQ(shown(text(now, "tmpF")), point.textFor("tempF"));
            EXPECT_EQ(text(now, "icon"), point.textFor("icon"));

            XmlList steps = all(point, "s");
            XmlList forecastHours = all(child(weather, "hbhf"), "hday");
            ASSERT_EQ(steps.size(), 6u);
            ASSERT_GE(forecastHours.size(), steps.size());
            for (std::size_t i = 0; i < steps.size(); ++i) {
                EXPECT_EQ(steps[i].textFor("dt"), forecastHours[i].textFor("dt")) << i;
                EXPECT_EQ(steps[i].textFor("tempC"), shown(text(forecastHours[i], "tmp"))) << i;
                EXPECT_EQ(steps[i].textFor("icon"), text(forecastHours[i], "icon")) << i;
            }
            XmlList daySteps = all(dayPoints[p], "s");
            XmlList forecastDays = all(child(weather, "dayf"), "day");
            ASSERT_EQ(daySteps.size(), 3u);
            for (std::size_t i = 0; i < daySteps.size(); ++i) {
                EXPECT_EQ(daySteps[i].textFor("tempC"), shown(text(forecastDays[i], "hi"))) << "day " << i;
                EXPECT_EQ(daySteps[i].textFor("tempF"), shown(text(forecastDays[i], "hiF"))) << "day " << i;
                EXPECT_EQ(daySteps[i].textFor("icon"), text(all(forecastDays[i], "part")[0], "icon")) << "day " << i;
            }
        }
    }
    EXPECT_TRUE(names.count("New York") && names.count("Albany")) << "known places and made-up ones";
}

TEST_F(SampleAgreementTest, EveryHourAndDayHasTheGeomagneticIndexOfItsTime)
{
    auto feed = forecast("foreca", "100002643743");
    const XmlValue& weather = child(feed, "weather");
    EXPECT_EQ(text(weather, "LOC"), "100002643743");
    XmlList hours = all(child(weather, "hbhf"), "hday");
    XmlList days = all(child(weather, "dayf"), "day");
    ASSERT_FALSE(hours.empty());
    ASSERT_FALSE(days.empty());
    // Observed at 12:20 GMT: the same three hours as the first forecast hour.
    EXPECT_EQ(text(child(weather, "cc"), "GeoKp"), text(hours[0], "GeoKp"));
    int highest = 0;
    for (std::size_t i = 0; i < hours.size(); ++i) {
        std::string index = text(hours[i], "GeoKp");
        ASSERT_FALSE(index.empty()) << "hour " << i;
        if (i < 24)
            highest = std::max(highest, std::atoi(index.c_str()));
    }
    for (std::size_t d = 0; d < days.size(); ++d)
        EXPECT_FALSE(text(days[d], "GeoKp").empty()) << "day " << d;
    EXPECT_GE(highest, 1) << "a day of quiet hours only is unlikely";
}

// The tide list's sunrise and sunset read, to the minute as the pages show
// them, what the forecast tells for the same day.
TEST(SampleTideAgreement, TheTideListsSunTimesAreTheForecastsMinutes)
{
    SamplePlace place = SamplePlaces::forCode("USNY0996");
    SampleWeatherModel model(place);
    int offset = place.gmtMinutes * 60;
    double start = std::floor(fixedNow / 86400) * 86400 - offset;
    std::string document = SampleFeedSections::tide(place, start, start + 30 * 86400);
    std::regex event("<(tsr|tss) dt=\"(\\d+)-(\\d+)-(\\d+)T(\\d+):(\\d+):(\\d+)\"/>");
    int checked = 0;
    for (std::sregex_iterator it(document.begin(), document.end(), event), end; it != end; ++it) {
        const std::smatch& m = *it;
        std::tm civil {};
        civil.tm_year = std::stoi(m[2]) - 1900;
        civil.tm_mon = std::stoi(m[3]) - 1;
        civil.tm_mday = std::stoi(m[4]);
        civil.tm_hour = std::stoi(m[5]);
        civil.tm_min = std::stoi(m[6]);
        civil.tm_sec = std::stoi(m[7]);
        double local = static_cast<double>(timegm(&civil)) + offset;
        long day = static_cast<long>(std::floor(local / 86400));
        int shown = static_cast<int>(std::floor((local - day * 86400.0) / 60)); // a clock drops the seconds
        SampleSunMoon sun = model.sunMoon(day);
        double hours = m[1] == "tsr" ? sun.sunriseHour : sun.sunsetHour;
        EXPECT_EQ(shown, static_cast<int>(std::lround(hours * 60))) << m[0];
        ++checked;
    }
    EXPECT_GE(checked, 58);
}

} // namespace agreement
