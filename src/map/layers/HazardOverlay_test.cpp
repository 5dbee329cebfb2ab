/*
 * Checks what the hazard overlay keeps of an alert feed and how its view tests taps. Feeds are
 * built as text, parsed and loaded into an overlay; the tests then read its records, details,
 * bounds and hits directly, or set a tap on a HazardMapView, draw it without a context and read
 * the overlay's hit set. The last tests need no overlay and call the view's polygon, colour and
 * label functions with plain values.
 */
#include "map/layers/HazardMapView.h"
#include "map/layers/HazardOverlay.h"
#include "map/layers/HazardTestSupport.h"
#include "map/layers/LayersTestHome.h"

#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"

#include <gtest/gtest.h>

#include <algorithm>

using layerstest::alertArea;
using layerstest::alertFeed;
using layerstest::trackPointXml;

namespace {

// Vertices are "lat,lon" pairs. This box spans latitudes 37 to 39 and longitudes -100 to -96, the
// next one 36 to 38.5 and -99 to -95, so 38,-97 lies in both and 36.5,-96 in the second alone.
const std::string kKansas = "39,-100 39,-96 37,-96 37,-100";
const std::string kOverlapping = "38.5,-99 38.5,-95 36,-95 36,-99";

// The bounds an overlay has when no area was recorded. Map points grow eastward and southward, so
// the north-west corner comes first and both sizes come out positive.
zx::MapRect defaultRegion()
{
    zx::MapPoint from = zx::mapPointForCoordinate({ 50, -131 });
    zx::MapPoint to = zx::mapPointForCoordinate({ 24, -71 });
    return zx::mapRectMake(from.x, from.y, to.x - from.x, to.y - from.y);
}

std::vector<int32_t> sorted(std::vector<int32_t> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

TEST(HazardOverlay, DefaultsAndAnEmptyFeed)
{
    HazardOverlay overlay;
    EXPECT_FLOAT_EQ(overlay.transparency(), 0.3f);
    EXPECT_FALSE(overlay.whitefill());
    EXPECT_TRUE(overlay.getHits().empty());

    // 60 percent transparency is stored as opacity 0.4, and 100 percent below as 0. The feed is a
    // temporary that ends with this statement, so nothing read later may point into it.
    overlay.load(alertFeed("").get(), 60, true);
    EXPECT_FLOAT_EQ(overlay.transparency(), 0.4f);
    EXPECT_TRUE(overlay.whitefill());
    EXPECT_EQ(overlay.recordCount(), 0);
    EXPECT_EQ(overlay.getDetailsForKey(0), nullptr);
    EXPECT_EQ(overlay.boundingMapRect(), defaultRegion());
    EXPECT_NEAR(overlay.coordinate().longitude, -101, 1e-6);

    overlay.load(alertFeed("").get(), 100, false);
    EXPECT_FLOAT_EQ(overlay.transparency(), 0.0f);
}

TEST(HazardOverlay, RecordsAreasTracksAndDetails)
{
    std::string storm = "<track>" + trackPointXml(20, -60, 0, 100) + trackPointXml(22, -62, 1, 150)
        + trackPointXml(24, -64, 2, 200) + "</track>";
    std::string feed = alertArea(11, kKansas) + alertArea(12, "", "FF0000", storm)
        + alertArea(13, "", "FF0000", "<track>" + trackPointXml(30, -40, 1, 90) + "</track>")
        // Across the 180th meridian: no record.
        + alertArea(14, "50,170 50,-170 40,-170 40,170");
    HazardOverlay overlay;
    overlay.load(alertFeed(feed).get(), 60, false);
    // Five records come of these four alerts: one for the area of alert 0, three for the track
    // points of alert 1, one for the point of alert 2 and none for alert 3.
    ASSERT_EQ(overlay.recordCount(), 5);
    const auto& records = overlay.records();
    EXPECT_EQ(records[0].m_eKind, HazardRecord::kArea);
    EXPECT_EQ(records[0].m_iKey, 0);
    EXPECT_EQ(records[0].m_uColor, 0xFF8000u);
    EXPECT_EQ(records[0].m_iCount, 4);
    EXPECT_EQ(records[1].m_iKey, 100000);
    EXPECT_EQ(records[1].m_iAlert, 1);
    EXPECT_EQ(records[1].m_iTotal, 3);
    EXPECT_EQ(records[2].m_eState, 1);
    EXPECT_EQ(records[2].m_ptPrev, records[1].m_pPoints[0]);
    EXPECT_EQ(records[2].m_ptNext, records[3].m_pPoints[0]);
    EXPECT_EQ(records[3].m_ptNext, zx::MapPoint());
    // Two storms both start at key 100000; only area keys name details.
    EXPECT_EQ(records[4].m_iKey, 100000);
    EXPECT_EQ(overlay.getDetailsForKey(100000), nullptr);

    // Details are found by the alert's place in the feed, 0, not by its ID of 11.
    auto details = overlay.getDetailsForKey(0);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->sDesc, "Alert 11");
    EXPECT_EQ(details->m_iID, 11);
    EXPECT_EQ(details->m_dtBegin, 0);
    EXPECT_TRUE(overlay.getDetailsForKey(3)); // the skipped area's alert still has details

    // Only areas widen the bounds.
    zx::MapPoint north = zx::mapPointForCoordinate({ 39, -100 });
    zx::MapPoint south = zx::mapPointForCoordinate({ 37, -96 });
    // The west edge would be at -170 had the skipped area counted, and the south edge at latitude
    // 20 had the first storm counted.
    EXPECT_NEAR(overlay.boundingMapRect().minX(), north.x, 1);
    EXPECT_NEAR(overlay.boundingMapRect().maxY(), south.y, 1);
}

TEST(HazardOverlay, StormsWithoutAreasKeepTheDefaultRegion)
{
    HazardOverlay overlay;
    overlay.load(
        alertFeed(alertArea(1, "", "FF0000", "<track>" + trackPointXml(20, -60, 1, 90) + "</track>")).get(), 60, false);
    EXPECT_EQ(overlay.recordCount(), 1);
    EXPECT_EQ(overlay.boundingMapRect(), defaultRegion());
}

TEST(HazardOverlay, SelectsRecordsThatReachATile)
{
    // A storm crossing the tile without a point inside it.
    std::string storm = "<track>" + trackPointXml(30, -100, 1, 90) + trackPointXml(30, -80, 2, 90)
        + trackPointXml(30, -60, 2, 90) + "</track>";
    HazardOverlay overlay;
    overlay.load(alertFeed(alertArea(1, kKansas) + alertArea(2, "", "FF0000", storm)).get(), 60, false);
    zx::MapPoint a = zx::mapPointForCoordinate({ 32, -92 });
    zx::MapPoint b = zx::mapPointForCoordinate({ 28, -88 });
    zx::MapRect tile = zx::mapRectMake(a.x, a.y, b.x - a.x, b.y - a.y);
    // The tile spans longitudes -92 to -88. The segment from -100 to -80 crosses it, so both its
    // ends are returned; the one from -80 to -60 does not, which leaves point 2 out. The null
    // label area brings in no further points.
    auto selected = overlay.hazardsInMapRect(tile, zx::mapRectNull(), 1);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].m_iPointIndex, 0);
    EXPECT_EQ(selected[1].m_iPointIndex, 1);

    // The area is selected where it lies; a label area big enough reaches the storm's first point.
    zx::MapPoint k = zx::mapPointForCoordinate({ 38, -98 });
    auto inKansas = overlay.hazardsInMapRect(zx::mapRectMake(k.x, k.y, 1000, 1000), zx::mapRectNull(), 1);
    ASSERT_EQ(inKansas.size(), 1u);
    EXPECT_EQ(inKansas[0].m_eKind, HazardRecord::kArea);
    auto empty = overlay.hazardsInMapRect(zx::mapRectMake(0, 0, 10, 10), zx::mapRectNull(), 1);
    EXPECT_TRUE(empty.empty());
    freeHazardRecords(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(HazardOverlay, HitSetKeepsEachKeyOnce)
{
    HazardOverlay overlay;
    overlay.setHit(3);
    overlay.setHit(3);
    overlay.setHit(1);
    EXPECT_EQ(sorted(overlay.getHits()), (std::vector<int32_t> { 1, 3 }));
    overlay.resetHits();
    EXPECT_TRUE(overlay.getHits().empty());
}

TEST(HazardMapView, ATapWithoutContextHitsOverlappingAreasOnly)
{
    std::string storm = "<track>" + trackPointXml(38, -97, 1, 150) + trackPointXml(39, -96, 2, 150) + "</track>";
    auto overlay = std::make_shared<HazardOverlay>();
    overlay->load(
        alertFeed(alertArea(1, kKansas) + alertArea(2, kOverlapping) + alertArea(3, "", "FF0000", storm)).get(), 60,
        false);
    HazardMapView view(overlay);
    zx::MapRect world = zx::mapRectWorld();

    view.setTapCoordinate({ 38, -97 }); // inside both areas and on the storm's first point
    // Without a context nothing is painted, but the areas are still tested against the tap. The
    // storm point under it adds no key, as only area keys 0 and 1 are expected.
    view.drawMapRect(world, 1e-5, nullptr);
    EXPECT_EQ(sorted(overlay->getHits()), (std::vector<int32_t> { 0, 1 }));

    // Nothing here calls resetHits, so key 0 has to go with the move to a new tap.
    view.setTapCoordinate({ 36.5, -96 }); // only the second area
    view.drawMapRect(world, 1e-5, nullptr);
    EXPECT_EQ(overlay->getHits(), (std::vector<int32_t> { 1 }));

    view.setTapCoordinate({ 10, 10 });
    view.drawMapRect(world, 1e-5, nullptr);
    EXPECT_TRUE(overlay->getHits().empty());

    // A highlighted area counts as hit at every draw.
    view.clearTapCoordinate();
    view.setActiveKeys({ 0 });
    view.drawMapRect(world, 1e-5, nullptr);
    EXPECT_EQ(overlay->getHits(), (std::vector<int32_t> { 0 }));
}

TEST(HazardMapView, PointInPolygonByCrossings)
{
    const float xs[] = { 0, 10, 10, 0 };
    const float ys[] = { 0, 0, 10, 10 };
    EXPECT_TRUE(hazardPointInPolygon(4, xs, ys, 5, 5));
    EXPECT_FALSE(hazardPointInPolygon(4, xs, ys, 15, 5));
    EXPECT_FALSE(hazardPointInPolygon(0, xs, ys, 5, 5));
}

TEST(HazardMapView, WindColoursLeaveNoGaps)
{
    struct Row {
        double kmh;
        int r, g, b;
    } rows[] = {
        { 50, 16, 240, 254 },
        { 118, 123, 255, 0 }, // 73.3 mph, between the table's 73 and 74
        { 120, 254, 254, 0 }, // 74.6 mph
        { 154, 254, 254, 0 }, // 95.7 mph, between 95 and 96
        { 177, 255, 174, 0 }, // 109.98 mph
        { 177.03, 255, 0, 0 }, // 110.0 mph
        { 210, 255, 0, 0 }, // 130.5 mph
        { 211, 254, 0, 254 }, // 131.1 mph
        { 250, 254, 0, 254 }, // 155.3 mph
        { 260, 255, 194, 255 },
    };
    for (const auto& row : rows) {
        // Speeds are listed in km/h and turned into mph for the call: 118 * 0.621371 is 73.3.
        // Pairs such as 177 and 177.03, or 210 and 211, stand on either side of a colour change.
        zx::Color colour = HazardMapView::colorForWindSpeed(row.kmh * 0.621371, 0, 0, 255, 1);
        EXPECT_EQ(static_cast<int>(std::lround(colour.r * 255)), row.r) << row.kmh;
        EXPECT_EQ(static_cast<int>(std::lround(colour.g * 255)), row.g) << row.kmh;
        EXPECT_EQ(static_cast<int>(std::lround(colour.b * 255)), row.b) << row.kmh;
    }
    zx::Color hex = HazardMapView::colorWithRGBHex(0x336699, 0.5f);
    EXPECT_NEAR(hex.g, 0x66 / 255.0, 1e-9);
    EXPECT_NEAR(hex.a, 0.5, 1e-6);
}

TEST(HazardMapView, TrackLabelsCarryTheDay)
{
    HazardRecord record;
    EXPECT_EQ(HazardMapView::getTrackPointString(record), "");
    zx::ScopedLocale english("en_US");
    // The locale fixes the month's name and the zone the day: 14 hours ahead of UTC the same
    // moment is already 14 December.
    zx::ScopedTimeZone utc(zx::TimeZone::gmt());
    // Records count seconds from 2001, not 1970: 1765620000 - 978307200 = 787312800.
    record.m_dTime = zx::Date(1765620000).timeIntervalSinceReferenceDate(); // 2025-12-13 10:00 UTC
    EXPECT_EQ(HazardMapView::getTrackPointString(record), "13 Dec");
}
