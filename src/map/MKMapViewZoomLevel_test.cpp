// Zoom levels, point grids and distances of a map view.

#include "map/MKMapViewZoomLevel.h"
#include "map/MapPageTestSupport.h"

#include "platform/map/MapView.h"

#include <cmath>

using maptest::MapPageTest;

TEST(MKMapViewZoomLevel, PixelSpaceHasTheEquatorAndTheZeroMeridianInTheMiddle)
{
    // The space is 536870912 (2^29) pixels wide, so zero degrees falls at 2^28 and longitude 180
    // on the right edge; one degree of longitude is about 1.49 million pixels.
    EXPECT_EQ(MKMapViewZoomLevel::longitudeToPixelSpaceX(0), 268435456.0);
    EXPECT_EQ(MKMapViewZoomLevel::latitudeToPixelSpaceY(0), 268435456.0);
    EXPECT_EQ(MKMapViewZoomLevel::longitudeToPixelSpaceX(180), 536870912.0);
    EXPECT_NEAR(MKMapViewZoomLevel::pixelSpaceXToLongitude(536870912.0), 180, 1e-9);
}

TEST(MKMapViewZoomLevel, GridsAreCountedInWholeCellsOfTheViewWithoutRounding)
{
    // 320 x 480 divides evenly into 40-point cells, 8 by 12, but 320 / 24 leaves a fraction, which
    // shows that the count is not rounded.
    zx::MapView map({ 0, 0, 320, 480 });
    auto icons = MKMapViewZoomLevel::getIconNumber(map);
    EXPECT_DOUBLE_EQ(icons.across, 8);
    EXPECT_DOUBLE_EQ(icons.down, 12);
    auto water = MKMapViewZoomLevel::getWaterIconNumber(map);
    EXPECT_NEAR(water.across, 13.333, 0.001);
    EXPECT_DOUBLE_EQ(water.down, 24);
}

TEST(MKMapViewZoomLevel, AnEmptyViewCoversNoKilometres)
{
    // With both sides zero the diagonal is zero, and getKmPerPixel returns before it converts any
    // corner.
    zx::MapView map({ 0, 0, 0, 0 });
    EXPECT_EQ(MKMapViewZoomLevel::getKmPerPixel(map), 0);
}

TEST(MKMapViewZoomLevel, AWorldWiderThanTheFormulaReadsAsZoomZero)
{
    // All 360 degrees of longitude squeezed into 40 points must read as exactly 0, not as a
    // negative level.
    zx::MapView map({ 0, 0, 40, 40 });
    map.setRegion({ { 0, 0 }, { 170, 360 } });
    EXPECT_EQ(MKMapViewZoomLevel::getZoomLevel(map), 0);
}

TEST_F(MapPageTest, SettingACentreAndZoomLevelMarksAPinchOnlyWhenTheZoomChanges)
{
    auto page = makePage(std::string("10001"));
    zx::MapView& map = *page->m_mapView();
    // Set to another operation first, so that a pinch found afterwards must come from
    // setCenterCoordinate.
    page->setM_eptzLastOperation(eqRadarCtrl::kOperationPage);
    zx::CoordinateRegion set = MKMapViewZoomLevel::setCenterCoordinate(map, { 40, -100 }, 30, false);
    EXPECT_EQ(page->m_eptzLastOperation(), eqRadarCtrl::kOperationPinch);
    zx::CoordinateSpan deepest = MKMapViewZoomLevel::coordinateSpanWithMapView(map, { 40, -100 }, 28);
    EXPECT_EQ(set.span, deepest) << "a zoom level of 30 is set as 28";
    EXPECT_NEAR(set.center.latitude, 40, 1e-9);

    // Going from 28 to 5 also leaves the map at the region that the repeated call below relies on
    // finding.
    MKMapViewZoomLevel::setCenterCoordinate(map, { 40, -100 }, 5, false);
    EXPECT_NEAR(MKMapViewZoomLevel::getZoomLevel(map), 5, 0.01);

    // The same region again: no pinch, and the delegate hears of a finished change.
    page->setM_eptzLastOperation(eqRadarCtrl::kOperationPage);
    // Emptied so that a latitude of 40 can return only through the delegate's handler, which
    // setCenterCoordinate calls itself when centre and span already match.
    page->setM_regionRequest({});
    MKMapViewZoomLevel::setCenterCoordinate(map, { 40, -100 }, 5, false);
    EXPECT_EQ(page->m_eptzLastOperation(), eqRadarCtrl::kOperationPage);
    EXPECT_NEAR(page->m_regionRequest().center.latitude, 40, 0.01) << "the region-change handler ran";
}

TEST_F(MapPageTest, TheKilometresPerPixelFollowTheDiagonal)
{
    auto page = makePage(std::string("10001"));
    zx::MapView& map = *page->m_mapView();
    map.setRegion({ { 0, 0 }, { 10, 10 } });
    double diagonalKm = MKMapViewZoomLevel::getMapSizeInKm(map);
    zx::Size size = map.bounds().size;
    // Repeats the formula on getMapSizeInKm's own result, so it checks the division by the
    // diagonal and the screen density but not the distance itself.
    double expected = diagonalKm / std::hypot(size.width, size.height) / (cfgService::isRetinaDisplay() ? 2 : 1);
    EXPECT_NEAR(MKMapViewZoomLevel::getKmPerPixel(map), expected, 1e-9);
    // The rough check on the distance: ten degrees at the equator are about 1110 km along one
    // side, so the diagonal must exceed 1000.
    EXPECT_GT(diagonalKm, 1000);
}
