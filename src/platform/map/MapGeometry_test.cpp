#include "platform/geo/MapGeometry.h"
#include "platform/map/MercatorPixelSpace.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zx;

namespace {

TEST(MapGeometryTest, CoordinatesMapOntoTheWorldSquare)
{
    struct Case {
        LocationCoordinate2D coordinate;
        MapPoint point;
    };
    const Case cases[] = {
        { { 0, 0 }, { kMapWorldSize / 2, kMapWorldSize / 2 } },
        { { 0, -180 }, { 0, kMapWorldSize / 2 } },
        { { 0, 180 }, { kMapWorldSize, kMapWorldSize / 2 } },
        { { 85.05112877980659, 0 }, { kMapWorldSize / 2, 0 } },
        { { -85.05112877980659, 0 }, { kMapWorldSize / 2, kMapWorldSize } },
        // Beyond the projection's limit a latitude sticks to the world's edge.
        { { 90, 90 }, { kMapWorldSize * 0.75, 0 } },
    };
    for (const auto& c : cases) {
        MapPoint p = mapPointForCoordinate(c.coordinate);
        EXPECT_NEAR(p.x, c.point.x, 1e-3) << c.coordinate.latitude << "," << c.coordinate.longitude;
        EXPECT_NEAR(p.y, c.point.y, 1e-3) << c.coordinate.latitude << "," << c.coordinate.longitude;
    }
    for (LocationCoordinate2D c :
        { LocationCoordinate2D { 48.8566, 2.3522 }, LocationCoordinate2D { -33.86, 151.2 } }) {
        LocationCoordinate2D back = coordinateForMapPoint(mapPointForCoordinate(c));
        EXPECT_NEAR(back.latitude, c.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, c.longitude, 1e-9);
    }
}

TEST(MapGeometryTest, CoordinateValidity)
{
    EXPECT_TRUE(locationCoordinate2DIsValid({ 90, 180 }));
    EXPECT_TRUE(locationCoordinate2DIsValid({ -90, -180 }));
    EXPECT_FALSE(locationCoordinate2DIsValid({ 90.0001, 0 }));
    EXPECT_FALSE(locationCoordinate2DIsValid({ 0, -180.0001 }));
    EXPECT_FALSE(locationCoordinate2DIsValid({ NAN, 0 }));
    EXPECT_FALSE(kLocationCoordinate2DInvalid.isValid());
}

TEST(MapGeometryTest, RectRelations)
{
    MapRect a = mapRectMake(0, 0, 100, 100);
    MapRect b = mapRectMake(50, 50, 100, 100);
    MapRect far = mapRectMake(200, 200, 10, 10);
    MapRect touching = mapRectMake(100, 0, 10, 10);

    EXPECT_TRUE(mapRectNull().isNull());
    EXPECT_TRUE(mapRectNull().isEmpty());
    EXPECT_FALSE(mapRectMake(0, 0, 0, 0).isNull());
    EXPECT_TRUE(mapRectMake(0, 0, 0, 0).isEmpty());

    EXPECT_TRUE(a.intersectsRect(b));
    EXPECT_FALSE(a.intersectsRect(far));
    EXPECT_FALSE(a.intersectsRect(touching));
    EXPECT_FALSE(a.intersectsRect(mapRectNull()));
    EXPECT_EQ(a.intersectionWith(b), mapRectMake(50, 50, 50, 50));
    EXPECT_TRUE(a.intersectionWith(far).isNull());

    EXPECT_EQ(a.unionWith(far), mapRectMake(0, 0, 210, 210));
    EXPECT_EQ(mapRectNull().unionWith(a), a);
    EXPECT_EQ(a.unionWith(mapRectNull()), a);

    EXPECT_TRUE(a.containsPoint({ 0, 0 }));
    EXPECT_TRUE(a.containsPoint({ 99.5, 50 }));
    EXPECT_FALSE(a.containsPoint({ 100, 50 }));
    EXPECT_TRUE(a.containsRect(mapRectMake(10, 10, 90, 90)));
    EXPECT_FALSE(a.containsRect(b));
    EXPECT_FALSE(mapRectNull().containsPoint({ 0, 0 }));
}

TEST(MapGeometryTest, RectsAcrossThe180thMeridian)
{
    double w = kMapWorldSize;
    EXPECT_FALSE(mapRectWorld().spans180thMeridian());
    EXPECT_TRUE(mapRectWorld().remainder().isNull());

    MapRect across = mapRectMake(w - 1000, 500, 3000, 200);
    EXPECT_TRUE(across.spans180thMeridian());
    EXPECT_EQ(across.remainder(), mapRectMake(0, 500, 2000, 200));

    MapRect west = mapRectMake(-1000, 0, 1500, 10);
    EXPECT_TRUE(west.spans180thMeridian());
    EXPECT_EQ(west.remainder(), mapRectMake(w - 1000, 0, 1000, 10));

    // A region centred on the date line becomes a rect that runs past the
    // east edge; its remainder is the part to draw at the west edge.
    MapRect pacific = mapRectForCoordinateRegion({ { 0, 180 }, { 10, 20 } });
    EXPECT_TRUE(pacific.spans180thMeridian());
    EXPECT_NEAR(pacific.remainder().width(), w * 10.0 / 360.0, 1e-3);
}

TEST(MapGeometryTest, DistancesAndRegions)
{
    // One degree of longitude on the equator is about 111.2 km.
    MapPoint a = mapPointForCoordinate({ 0, 0 });
    MapPoint b = mapPointForCoordinate({ 0, 1 });
    EXPECT_NEAR(metersBetweenMapPoints(a, b), 111195, 5);
    EXPECT_NEAR(mapPointsPerMeterAtLatitude(0) * 40075016.68557849, kMapWorldSize, 1e-3);
    // Mercator stretches the map away from the equator: at 60 degrees a map
    // point covers half the metres it covers on the equator.
    EXPECT_NEAR(metersPerMapPointAtLatitude(60), metersPerMapPointAtLatitude(0) / 2, 1e-9);

    CoordinateRegion region { { 45, 10 }, { 2, 4 } };
    CoordinateRegion back = coordinateRegionForMapRect(mapRectForCoordinateRegion(region));
    EXPECT_NEAR(back.span.latitudeDelta, 2, 1e-9);
    EXPECT_NEAR(back.span.longitudeDelta, 4, 1e-9);
    EXPECT_NEAR(back.center.longitude, 10, 1e-9);
    // The centre of a Mercator rect lies a little north of the mean latitude.
    EXPECT_NEAR(back.center.latitude, 45, 0.02);

    CoordinateRegion metres = coordinateRegionMakeWithDistance({ 60, 0 }, 111195, 111195);
    EXPECT_NEAR(metres.span.latitudeDelta, 1, 1e-3);
    EXPECT_NEAR(metres.span.longitudeDelta, 2, 1e-3);
}

TEST(MercatorPixelSpaceTest, PixelSpaceExtremes)
{
    using P = MercatorPixelSpace;
    EXPECT_EQ(P::longitudeToPixelSpaceX(0), 268435456.0);
    EXPECT_EQ(P::latitudeToPixelSpaceY(0), 268435456.0);
    EXPECT_EQ(P::longitudeToPixelSpaceX(180), 536870912.0);
    EXPECT_EQ(P::longitudeToPixelSpaceX(-180), 0.0);
    EXPECT_EQ(P::pixelSpaceXToLongitude(536870912.0), 180.0);
    EXPECT_EQ(P::pixelSpaceYToLatitude(268435456.0), 0.0);
    // North is up: northern latitudes have smaller y.
    EXPECT_LT(P::latitudeToPixelSpaceY(50), 268435456.0);
    EXPECT_NEAR(P::pixelSpaceYToLatitude(P::latitudeToPixelSpaceY(50)), 50, 1e-4);
    EXPECT_NEAR(P::pixelSpaceXToLongitude(P::longitudeToPixelSpaceX(-73.98)), -73.98, 1e-6);
    // Results are whole pixels; fractions of the input are rounded first.
    EXPECT_EQ(P::pixelSpaceXToLongitude(268435456.4), 0.0);
    double y = P::latitudeToPixelSpaceY(12.345);
    EXPECT_EQ(y, std::round(y));
}

TEST(MercatorPixelSpaceTest, ZoomLevels)
{
    using P = MercatorPixelSpace;
    EXPECT_EQ(P::clampZoomLevel(30), 28u);
    EXPECT_EQ(P::clampZoomLevel(28), 28u);
    EXPECT_EQ(P::clampZoomLevel(3), 3u);
    EXPECT_EQ(P::scaleForZoomLevel(20), 1.0);
    EXPECT_EQ(P::scaleForZoomLevel(28), 1.0 / 256);

    // A span made for a zoom level reads back as that zoom level.
    for (unsigned zoom : { 1u, 5u, 10u, 17u }) {
        CoordinateSpan span = P::coordinateSpan({ 40, -100 }, 320, 480, zoom);
        EXPECT_GT(span.latitudeDelta, 0);
        EXPECT_NEAR(P::zoomLevel(span.longitudeDelta, 320), zoom, 1e-6) << zoom;
    }
    // A span wider than the world never reads as a negative zoom level.
    EXPECT_EQ(P::zoomLevel(720, 320), 0.0);
    EXPECT_EQ(P::zoomLevel(10, 0), 0.0);
}

TEST(MercatorPixelSpaceTest, Grids)
{
    auto icons = MercatorPixelSpace::grid(320, 480, 40, 40);
    EXPECT_EQ(icons.across, 8);
    EXPECT_EQ(icons.down, 12);
    auto water = MercatorPixelSpace::grid(320, 480, 24, 20);
    EXPECT_NEAR(water.across, 13.333333, 1e-5);
    EXPECT_EQ(water.down, 24);
    auto none = MercatorPixelSpace::grid(0, 0, 40, 40);
    EXPECT_EQ(none.across, 0);
}

} // namespace
