// The legend bits of the image layers in view.

#include "map/eqRadarCtrl.h"
#include "map/layers/GeometryAnnotation.h"
#include "map/layers/HazardOverlay.h"
#include "map/layers/HazardTestSupport.h"

#include "platform/geo/MapGeometry.h"

#include <gtest/gtest.h>

namespace {

// Checks the legend result against overlays built by hand, with no map page. The helpers make a
// four-degree square image, view rectangles in map points, and alert overlays loaded from
// generated feed text, either with a storm track or with a plain area. Each test walks a table of
// overlay lists and compares the returned bits; the index printed on a failure is the row in the
// table.
std::shared_ptr<zx::MapOverlay> image(double lat, double lon, const std::string& url, int type)
{
    std::vector<zx::LocationCoordinate2D> corners { { lat - 2, lon - 2 }, { lat - 2, lon + 2 }, { lat + 2, lon + 2 },
        { lat + 2, lon - 2 } };
    return std::make_shared<GeometryAnnotation>(corners, url, std::string("c"), type);
}

zx::MapRect between(double north, double west, double south, double east)
{
    // The north-west corner is the origin and the sizes are measured to the south-east one, so the
    // arguments go north, west, south, east.
    zx::MapPoint a = zx::mapPointForCoordinate({ north, west });
    zx::MapPoint b = zx::mapPointForCoordinate({ south, east });
    return { a.x, a.y, b.x - a.x, b.y - a.y };
}

zx::MapRect around(double lat, double lon)
{
    // Two degrees a side, so around(40, -100) covers latitudes 39 to 41 and longitudes -101 to
    // -99.
    return between(lat + 1, lon - 1, lat - 1, lon + 1);
}

// An alert overlay with one storm whose track runs through the points given.
std::shared_ptr<zx::MapOverlay> storm(const std::vector<std::pair<double, double>>& track)
{
    std::string points;
    for (const auto& [lat, lon] : track)
        points += layerstest::trackPointXml(lat, lon, 2, 120);
    auto overlay = std::make_shared<HazardOverlay>();
    overlay->load(layerstest::alertFeed(layerstest::alertArea(7, "", "FF0000", "<track>" + points + "</track>")).get(),
        60, false);
    return overlay;
}

// An alert overlay with an alert area and no storm.
std::shared_ptr<zx::MapOverlay> areaOnly()
{
    // Gives the search a record that is not a track point, to show that an alert alone adds no
    // bit.
    auto overlay = std::make_shared<HazardOverlay>();
    overlay->load(
        layerstest::alertFeed(layerstest::alertArea(3, "40.5,-100.5 40.5,-99.5 39.5,-99.5 39.5,-100.5")).get(), 60,
        false);
    return overlay;
}

} // namespace

TEST(MapLegend, BitsOfTheImageLayersInView)
{
    auto usRadar = image(40, -100, "usrad", GeometryAnnotation::kRadar);
    // Same item type as the US image, so the row expecting the Japanese legend rests on
    // getRadarType.
    auto japanRadar = image(36, 139, "jrad", GeometryAnnotation::kRadar);
    auto satellite = image(40, -100, "goes", GeometryAnnotation::kSatellite);
    // Never loaded, so it holds no storm and must add nothing to the satellite bit.
    auto alerts = std::make_shared<HazardOverlay>();
    struct Case {
        std::vector<std::shared_ptr<zx::MapOverlay>> overlays;
        zx::MapRect visible;
        int bits;
    } cases[] = {
        { {}, around(40, -100), 0 },
        { { usRadar }, around(40, -100), eqRadarCtrl::kLegendRadar },
        { { usRadar }, around(0, 0), 0 },
        { { usRadar, satellite }, around(40, -100), eqRadarCtrl::kLegendRadar + eqRadarCtrl::kLegendSatellite },
        { { satellite, alerts }, around(40, -100), eqRadarCtrl::kLegendSatellite },
        { { japanRadar }, around(36, 139), eqRadarCtrl::kLegendJapaneseRadar },
        // Both radars in one view: the Japanese legend only.
        { { usRadar, japanRadar }, between(41, -101, 35, 140), eqRadarCtrl::kLegendJapaneseRadar },
    };
    int index = 0;
    for (const auto& c : cases)
        EXPECT_EQ(eqRadarCtrl::legendBits(c.overlays, c.visible, 1.0 / 4096), c.bits) << index++;
}

TEST(MapLegend, HurricaneTrackPointsInViewAddTheirBit)
{
    auto inView = storm({ { 40.2, -100.3 }, { 40.4, -99.8 } });
    // Both points and the line between them are well outside the view.
    auto farAway = storm({ { 20, -60 }, { 22, -62 } });
    // Both points outside the view, the segment between them across it.
    auto across = storm({ { 40, -103 }, { 40, -97 } });
    auto usRadar = image(40, -100, "usrad", GeometryAnnotation::kRadar);
    struct Case {
        std::vector<std::shared_ptr<zx::MapOverlay>> overlays;
        int bits;
    } cases[] = {
        { { inView }, eqRadarCtrl::kLegendHurricane },
        { { farAway }, 0 },
        { { across }, eqRadarCtrl::kLegendHurricane },
        { { areaOnly() }, 0 },
        { { usRadar, inView }, eqRadarCtrl::kLegendRadar + eqRadarCtrl::kLegendHurricane },
        // Only the last alert overlay of the list counts.
        { { inView, areaOnly() }, 0 },
        { { areaOnly(), inView }, eqRadarCtrl::kLegendHurricane },
    };
    int index = 0;
    // The view is the same for each row, so the rows differ only in their overlays.
    for (const auto& c : cases)
        EXPECT_EQ(eqRadarCtrl::legendBits(c.overlays, around(40, -100), 1.0 / 4096), c.bits) << index++;
}
