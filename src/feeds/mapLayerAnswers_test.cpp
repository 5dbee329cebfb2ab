// The sample service's generated map-layer answers, fetched over HTTP with
// the platform client and read by the layer readers.
#include "feeds/geoAlerts.h"
#include "feeds/weatherGPSLocations.h"
#include "feeds/weatherMapItems.h"
#include "feeds/weatherRadarItems.h"

#include "feeds/FeedsTestSupport.h"
#include "sample-service/SampleHosts.h"
#include "sample-service/SampleService.h"

#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "platform/net/HttpClient.h"
#include "settings/cfgService.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// 2020-05-14 12:02:00 GMT.
const double kServiceNow = zx::Calendar::gmt().date(2020, 5, 14, 12, 2, 0).timeIntervalSince1970();

// The grid of numberX=6 by numberY=8 accounts for the 48 items expected of each region answer, and
// the edges bound the positions checked there.
const std::string kRegion = "top=50.500000&left=10.000000&bottom=49.500000&right=12.000000&numberX=6&numberY=8&zoom=7";

// Gives each test its own sample service with the clock fixed at kServiceNow. A test fetches an
// answer by host role and target, hands it to a reader, and for picture layers lets loops() check
// the frames and sum them up per tile.
class mapLayerAnswersTest : public FeedsTest {
protected:
    void SetUp() override
    {
        FeedsTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test goes on to fetch from a
        // service that did not start.
        ASSERT_TRUE(m_service.start());
        // The split between observed and forecast frames depends on the service's time, so the
        // frame counts below hold only with a fixed clock.
        m_service.setFixedTime(kServiceNow);
    }

    std::string fetch(const std::string& role, const std::string& target)
    {
        zx::HttpRequest request;
        request.url = m_service.url(zx::SampleHosts::serviceHost(role, 1), target);
        request.timeoutInterval = 10;
        auto result = zx::HttpClient::sendSynchronousRequest(request);
        // Another status is recorded as a failure, but the body is still returned and the caller's
        // reader decides whether the test can go on.
        EXPECT_EQ(result.statusCode(), 200) << target;
        return result.body;
    }

    // The frame time in a picture address: the text after the tile name's "_".
    static std::optional<zx::Date> frameTime(const std::string& address, const std::string& tile)
    {
        // The time of day is written with hyphens here, unlike the colons in the feeds' own ISO
        // times, so the feed formatter could not read it.
        static const zx::DateFormatter formatter(
            "yyyy-MM-dd'T'HH-mm-ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
        auto start = address.find(tile + "_");
        auto end = address.rfind(".png");
        if (start == std::string::npos || end == std::string::npos)
            return std::nullopt;
        // For tile japan and an address ending in "japan_2020-05-14T12-00-00.png", start moves
        // past the six characters of "japan_", which leaves "2020-05-14T12-00-00" to parse.
        start += tile.size() + 1;
        return formatter.dateFromString(address.substr(start, end - start));
    }

    // One tile's frames in the order of the answer. The times are seconds since 1970, and observed
    // plus forecast equals their number.
    struct Loop {
        int observed { 0 };
        int forecast { 0 };
        std::vector<double> times;
    };

    // The frames of each tile, checked for address, order and step.
    std::map<std::string, Loop> loops(const weatherRadarItems& frames, double stepSeconds)
    {
        std::map<std::string, Loop> byTile;
        // Every tile gets an entry before the frames are read, so a tile without frames still
        // reaches the caller's count checks, with zeros.
        for (int32_t t = 0; t < frames.getRidgeCount(); ++t)
            byTile[*frames.getRidgeByIndex(t)->m_pName()];
        for (int32_t i = 0; i < frames.getCount(); ++i) {
            auto frame = frames.getByIndex(i);
            const std::string& address = *frame->m_strName();
            EXPECT_TRUE(weatherRadarItem::isWebAddress(address)) << address;
            EXPECT_NE(address.find(m_service.hostAndPort(zx::SampleHosts::serviceHost(
                          frames.itemType() == weatherRadarItems::kRadar ? "radar" : "sat", 1))),
                std::string::npos)
                << "pictures come from the asked host: " << address;
            int owners = 0;
            for (auto& [tile, loop] : byTile) {
                // The slash and underscore make this a match on the whole tile name, so a tile
                // whose name merely ends in another's is not mistaken for it.
                if (address.find("/" + tile + "_") == std::string::npos)
                    continue;
                ++owners;
                auto time = frameTime(address, tile);
                EXPECT_TRUE(time) << address;
                if (!time)
                    continue;
                // Each frame is compared with the previous one of its own tile, so tiles may be
                // interleaved, but a tile's frames must run from oldest to newest without gaps.
                // The first frame has nothing to compare with.
                if (!loop.times.empty()) {
                    EXPECT_EQ(time->timeIntervalSince1970() - loop.times.back(), stepSeconds) << address;
                }
                loop.times.push_back(time->timeIntervalSince1970());
                (frame->m_blFuture() ? loop.forecast : loop.observed) += 1;
                // A frame exactly at the service's time counts as observed; only a later one is
                // forecast.
                EXPECT_EQ(frame->m_blFuture(), time->timeIntervalSince1970() > kServiceNow) << address;
            }
            EXPECT_EQ(owners, 1) << "each frame belongs to one tile: " << address;
        }
        return byTile;
    }

    zx::SampleService m_service;
};

} // namespace

TEST_F(mapLayerAnswersTest, RadarFramesFollowTheAskedSpanStepAndForecast)
{
    // 60 minutes of history and 30 of forecast, every 5 minutes.
    weatherRadarItems radar(weatherRadarItems::kRadar);
    ASSERT_TRUE(radar.loadFromXML(
        fetch("radar", "/ridge/radservices.aspx?v=1&m=90&i=5&loc=ridge1&mask=usa,japan&usafuture=30")));
    ASSERT_EQ(radar.getRidgeCount(), 5);
    auto byTile = loops(radar, 300);
    for (auto& [tile, loop] : byTile) {
        // At 12:02 the latest 5-minute step is 12:00. The 60 minutes from 11:00 to 12:00 give 13
        // frames with both ends counted, and 12:05 to 12:30 gives 6 forecast frames, which the
        // japan tile does not have.
        EXPECT_EQ(loop.observed, 13) << tile;
        EXPECT_EQ(loop.forecast, tile == "japan" ? 0 : 6) << tile;
        EXPECT_EQ(loop.times[12], zx::Calendar::gmt().date(2020, 5, 14, 12, 0, 0).timeIntervalSince1970())
            << "the latest observed frame";
    }
    for (int32_t t = 0; t < radar.getRidgeCount(); ++t) {
        auto tile = radar.getRidgeByIndex(t);
        EXPECT_EQ(tile->m_pClass(), "ridge");
        EXPECT_LT(tile->m_dullt(), tile->m_drblt());
        EXPECT_LT(tile->m_dulln(), tile->m_drbln());
        EXPECT_TRUE(tile->m_iMaxZoom() == 1600 || tile->m_iMaxZoom() == 400);
    }
    auto classes = radar.getClasses();
    ASSERT_EQ(classes.size(), 1u);
    // All five tiles are of class "ridge", so getClasses answers a single entry for them.
    EXPECT_EQ(classes.at("ridge")->m_dulln(), -125);
    EXPECT_EQ(classes.at("ridge")->m_drbln(), 146);

    // The time option that shows no forecast.
    weatherRadarItems past(weatherRadarItems::kRadar);
    ASSERT_TRUE(past.loadFromXML(
        fetch("radar", "/ridge/radservices.aspx?v=1&m=30&i=10&loc=ridge1&mask=usa,japan&usafuture=0")));
    for (auto& [tile, loop] : loops(past, 600)) {
        // 30 minutes in steps of 10, with both ends counted, give 4 frames.
        EXPECT_EQ(loop.observed, 4) << tile;
        EXPECT_EQ(loop.forecast, 0) << tile;
    }
}

TEST_F(mapLayerAnswersTest, SatelliteFramesPerView)
{
    weatherRadarItems satellite(weatherRadarItems::kSatellite);
    ASSERT_TRUE(satellite.loadFromXML(
        fetch("sat", "/goes/goesservice.aspx?v=1&clr=b&m=180&i=30&loc=goes1&mask=mtsat,seviri,goes")));
    ASSERT_EQ(satellite.getRidgeCount(), 4);
    for (auto& [tile, loop] : loops(satellite, 1800)) {
        // 180 minutes in steps of 30 give 6 intervals and so 7 frames, 1800 seconds apart.
        EXPECT_EQ(loop.observed, 7) << tile;
        EXPECT_EQ(loop.forecast, 0) << tile;
    }
    auto classes = satellite.getClasses();
    // Four tiles fall into three classes, so two of them share one.
    EXPECT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes.at("goes")->m_dulln(), -180);
    EXPECT_EQ(classes.at("goes")->m_drbln(), -30);
    EXPECT_NE(satellite.getByIndex(0)->m_strName()->find("/b/"), std::string::npos) << "the dark picture style";
}

TEST_F(mapLayerAnswersTest, RegionPointsStationsAndTideStations)
{
    weatherMapItems forecast(weatherMapItem::kForecastPoint, weatherMapItem::kModeHours);
    ASSERT_TRUE(forecast.loadFromXML(fetch(
        "forecast", "/wsi/wsiservices.aspx?url=regionfind&" + kRegion + "&hour=0&number=24&step=3&Population=2")));
    ASSERT_EQ(forecast.getCount(), 48);
    for (int32_t i = 0; i < forecast.getCount(); ++i) {
        auto point = forecast.getByIndex(i);
        auto position = point->getCoordinates();
        EXPECT_TRUE(position.latitude >= 49.5 && position.latitude <= 50.5);
        EXPECT_TRUE(position.longitude >= 10 && position.longitude <= 12);
        EXPECT_GT(point->m_iTempC(), -60);
        EXPECT_TRUE(point->m_pdtDateItem());
        EXPECT_TRUE(point->m_strName());
        // 24 hours in steps of 3 give 8 sub-items per point.
        EXPECT_EQ(point->getSubItems()->getCount(), 8);
        EXPECT_EQ(point->getSubItems()->getByIndex(0)->m_ewtmMode(), weatherMapItem::kModeHours);
        if (i > 0) {
            // The sorted view runs from the highest m_iPop down, with equal values allowed side by
            // side. It is separate from getByIndex, whose order is not checked here.
            EXPECT_GE(forecast.getSortedByIndex(i - 1)->m_iPop(), forecast.getSortedByIndex(i)->m_iPop());
        }
    }

    weatherMapItems stations(weatherMapItem::kStation);
    ASSERT_TRUE(
        stations.loadFromXML(fetch("sst", "/tessalysst/getsst.aspx?url=regionfind&" + kRegion + "&full=1&onlyNDBS=0")));
    ASSERT_EQ(stations.getCount(), 48);
    static const zx::DateFormatter iso("yyyy-MM-dd'T'HH:mm:ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    for (const auto& station : stations.m_pItems()) {
        EXPECT_GT(station->m_fWaterTempC(), -2);
        // The whole-number temperature must be the water temperature rounded to the nearest
        // integer. In the default rounding mode nearbyint sends halves to the even neighbour, so
        // 12.5 becomes 12 and 13.5 becomes 14.
        EXPECT_EQ(station->m_iTempC(), static_cast<int32_t>(std::nearbyint(station->m_fWaterTempC())));
        EXPECT_TRUE(station->m_sStation());
        auto observed = iso.dateFromString(station->m_sTime().value_or(""));
        // This has to be fatal, because the next line dereferences the parsed time.
        ASSERT_TRUE(observed) << station->m_sTime().value_or("(none)");
        EXPECT_LE(observed->timeIntervalSince1970(), kServiceNow);
    }

    weatherMapItems tides(weatherMapItem::kTideStation);
    ASSERT_TRUE(tides.loadFromXML(fetch("tide", "/tide/tideservices.aspx?" + kRegion)));
    ASSERT_EQ(tides.getCount(), 48);
    EXPECT_EQ(tides.getByIndex(0)->m_itemType(), weatherMapItem::kTideStation);
    EXPECT_TRUE(tides.getByIndex(0)->m_sStation());
}

TEST_F(mapLayerAnswersTest, PlaceLookupAndAlertMap)
{
    weatherGPSLocations places;
    ASSERT_TRUE(places.loadFromXML(fetch("forecast",
        "/wsi/wsiservices.aspx?url=locfind&lat=40.714300&lon=-74.006000"
        "&foreca=1")));
    ASSERT_GE(places.getCount(), 1);
    auto nearest = places.getByIndex(0);
    EXPECT_TRUE(nearest->m_strCode());
    EXPECT_TRUE(nearest->m_strCodeForeca());
    EXPECT_LT(nearest->m_dDistance(), 50);
    // Guards against an absent field being written into the text as "(null)".
    EXPECT_EQ(nearest->getAsString().find("(null)"), std::string::npos);

    // The answer is kept because it is read twice, without and with a type filter, so that any
    // difference in the result comes from the filter.
    const std::string answer = fetch("alert", "/TessalyAlertAsp/getalert.aspx?model=ios&type=2&euro=1&usa=1");
    geoAlerts alerts;
    ASSERT_TRUE(alerts.loadFromXML(answer));
    ASSERT_GE(alerts.getCount(), 2);
    int acrossDateLine = 0, tracks = 0;
    for (const auto& area : alerts.pLocations()) {
        EXPECT_GE(area->getCount(), 1);
        for (int32_t i = 0; i < area->getCount(); ++i) {
            // Three points are the fewest that can enclose an area.
            EXPECT_GE(area->getByIndex(i)->getCount(), 3);
            // A null bounding rectangle is taken as the sign of an outline that crosses the date
            // line.
            acrossDateLine += area->getByIndex(i)->getBoundingRect().isNull() ? 1 : 0;
        }
        tracks += area->getPointCount() > 0 ? 1 : 0;
        EXPECT_TRUE(geoAlert::getDateFromString(area->m_strAlertBeg())) << area->m_strAlertBeg().value_or("");
    }
    // The answer must contain at least one such outline and one area with points of its own, or
    // the reading of these cases would go untested.
    EXPECT_GE(acrossDateLine, 1);
    EXPECT_GE(tracks, 1);

    // Leaving out the first area's alert type leaves out exactly the areas of that type.
    int32_t type = alerts.getByIndex(0)->m_iTypeID();
    // The first area counts itself, so sameType is at least 1 and the filtered list must be
    // shorter than the full one.
    int sameType = 0;
    for (const auto& area : alerts.pLocations())
        sameType += area->m_iTypeID() == type ? 1 : 0;
    cfgService::sharedCfgService()->setMapAlerts(std::to_string(type) + ",");
    // Constructed while the setting is in force and loaded after it is cleared, so the check
    // passes only if geoAlerts takes the excluded types at construction.
    geoAlerts filtered;
    // Clearing the shared setting before the next fatal assertion keeps a failure there from
    // leaving the filter on for later tests.
    cfgService::sharedCfgService()->setMapAlerts(std::nullopt);
    ASSERT_TRUE(filtered.loadFromXML(answer));
    EXPECT_EQ(filtered.getCount(), alerts.getCount() - sameType);
    for (const auto& area : filtered.pLocations())
        EXPECT_NE(area->m_iTypeID(), type);
}
