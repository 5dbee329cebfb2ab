// The legend bits of the image layers in view.

#include "map/eqRadarCtrl.h"
#include "map/layers/GeometryAnnotation.h"
#include "map/layers/HazardOverlay.h"

#include "platform/geo/MapGeometry.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<zx::MapOverlay> image(double lat, double lon, const std::string& url, int type)
{
    std::vector<zx::LocationCoordinate2D> corners { { lat - 2, lon - 2 }, { lat - 2, lon + 2 }, { lat + 2, lon + 2 },
        { lat + 2, lon - 2 } };
    return std::make_shared<GeometryAnnotation>(corners, url, std::string("c"), type);
}

zx::MapRect between(double north, double west, double south, double east)
{
    zx::MapPoint a = zx::mapPointForCoordinate({ north, west });
    zx::MapPoint b = zx::mapPointForCoordinate({ south, east });
    return { a.x, a.y, b.x - a.x, b.y - a.y };
}

zx::MapRect around(double lat, double lon)
{
    return between(lat + 1, lon - 1, lat - 1, lon + 1);
}

} // namespace

TEST(MapLegend, BitsOfTheImageLayersInView)
{
    auto usRadar = image(40, -100, "usrad", GeometryAnnotation::kRadar);
    auto japanRadar = image(36, 139, "jrad", GeometryAnnotation::kRadar);
    auto satellite = image(40, -100, "goes", GeometryAnnotation::kSatellite);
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
