#include "platform/map/MapMultiPoint.h"
#include "platform/map/MapTiles.h"
#include "platform/map/OfflineBaseMap.h"
#include "platform/map/PolygonRenderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace zx;

namespace {

// An offscreen picture of part of the map, drawn as a map view draws a tile.
class MapPicture {
public:
    MapPicture(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
    { }
    ~MapPicture() { cairo_surface_destroy(m_surface); }

    // Shows `visible` scaled into the whole picture.
    void draw(const MapRect& visible, const std::function<void(GraphicsContext&, double zoomScale)>& drawing)
    {
        double zoomScale = cairo_image_surface_get_width(m_surface) / visible.width();
        GraphicsContext context(m_surface);
        context.scale(zoomScale, zoomScale);
        context.translate(-visible.minX(), -visible.minY());
        drawing(context, zoomScale);
        cairo_surface_flush(m_surface);
    }
    Color pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(m_surface)
            || y >= cairo_image_surface_get_height(m_surface)) {
            ADD_FAILURE() << "pixel " << x << "," << y << " is outside the picture";
            return Color::clear();
        }
        auto* data = cairo_image_surface_get_data(m_surface);
        int stride = cairo_image_surface_get_stride(m_surface);
        auto argb = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
        return Color::fromHexARGB(argb);
    }

private:
    cairo_surface_t* m_surface;
};

bool nearInEachChannel(const Color& a, const Color& b)
{
    return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02;
}

TEST(OfflineBaseMapTest, TheWholeWorldShowsLandSeaAndGraticule)
{
    MapPicture picture(512, 512);
    picture.draw(mapRectWorld(), [](GraphicsContext& context, double zoomScale) {
        OfflineBaseMap::drawMapRect(mapRectWorld(), zoomScale, context);
    });
    auto pixelAt = [&](double latitude, double longitude) {
        MapPoint p = mapPointForCoordinate({ latitude, longitude });
        return picture.pixel(static_cast<int>(p.x / kMapWorldSize * 512), static_cast<int>(p.y / kMapWorldSize * 512));
    };
    EXPECT_TRUE(nearInEachChannel(pixelAt(5, 21), OfflineBaseMap::kLandColor)) << "central Africa";
    EXPECT_TRUE(nearInEachChannel(pixelAt(-25, 134), OfflineBaseMap::kLandColor)) << "Australia";
    EXPECT_TRUE(nearInEachChannel(pixelAt(-3, -155), OfflineBaseMap::kSeaColor)) << "the Pacific";
    EXPECT_TRUE(nearInEachChannel(pixelAt(-35, -20), OfflineBaseMap::kSeaColor)) << "the South Atlantic";
    // The equator is a graticule line: lighter than the sea beside it.
    Color onEquator = pixelAt(0, -140);
    EXPECT_GT(onEquator.r, OfflineBaseMap::kSeaColor.r + 0.05);

    EXPECT_TRUE(OfflineBaseMap::isLand({ 48.85, 2.35 }));
    EXPECT_TRUE(OfflineBaseMap::isLand({ 40.7, -100 }));
    EXPECT_FALSE(OfflineBaseMap::isLand({ 35, -40 }));
}

TEST(OfflineBaseMapTest, GraticuleSpacingFollowsTheZoom)
{
    double world512 = 512 / kMapWorldSize;
    EXPECT_EQ(OfflineBaseMap::graticuleSpacing(world512), 30);
    EXPECT_EQ(OfflineBaseMap::graticuleSpacing(world512 * 64), 1);
    EXPECT_EQ(OfflineBaseMap::graticuleSpacing(1), 0.01);
}

TEST(MapTilesTest, TilesCoverTheRectOnAFixedGrid)
{
    double zoomScale = 1.0 / 1024; // a 256-point tile covers 262144 map points
    double tile = 262144;
    auto tiles = MapTiles::tilesForMapRect(mapRectMake(tile * 3.5, tile * 2, tile * 2, tile * 0.5), zoomScale);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0], mapRectMake(tile * 3, tile * 2, tile, tile));
    EXPECT_EQ(tiles[2], mapRectMake(tile * 5, tile * 2, tile, tile));
    EXPECT_EQ(MapTiles::zoomLevelForZoomScale(zoomScale), 10);
    EXPECT_EQ(MapTiles::zoomLevelForZoomScale(256 / kMapWorldSize), 0);

    // Past the date line the tiles go on beyond the world's edge; north and south they stop.
    auto edge = MapTiles::tilesForMapRect(mapRectMake(kMapWorldSize - tile, -tile, tile * 2, tile * 2), zoomScale);
    ASSERT_EQ(edge.size(), 2u);
    EXPECT_EQ(edge[1].minX(), kMapWorldSize);
    EXPECT_TRUE(MapTiles::tilesForMapRect(mapRectNull(), zoomScale).empty());
}

TEST(OverlayRendererTest, PolygonsAndPolylinesDrawWhereTheirCoordinatesAre)
{
    auto square = std::make_shared<MapPolygon>(
        std::vector<LocationCoordinate2D> { { 10, 10 }, { 10, 20 }, { 0, 20 }, { 0, 10 } });
    PolygonRenderer renderer(square);
    renderer.setFillColor(Color::red());
    renderer.setStrokeColor(Color::blue());
    renderer.setLineWidth(2);
    EXPECT_EQ(renderer.pointForMapPoint(square->boundingMapRect().origin), Point(0, 0));
    EXPECT_EQ(renderer.mapRectForRect(renderer.rectForMapRect(square->boundingMapRect())), square->boundingMapRect());

    // A 256-point tile over the polygon and a bit of sea around it.
    MapRect visible = square->boundingMapRect().insetBy(
        -square->boundingMapRect().width() / 2, -square->boundingMapRect().width() / 2);
    visible.size.height = visible.size.width;
    MapPicture picture(256, 256);
    picture.draw(visible, [&](GraphicsContext& context, double zoomScale) {
        MapRect bounds = square->boundingMapRect();
        context.translate(bounds.minX(), bounds.minY());
        ASSERT_TRUE(renderer.canDrawMapRect(visible, zoomScale));
        renderer.drawMapRect(visible, zoomScale, context);
    });
    auto at = [&](double latitude, double longitude) {
        MapPoint p = mapPointForCoordinate({ latitude, longitude });
        return picture.pixel(static_cast<int>((p.x - visible.minX()) / visible.width() * 256),
            static_cast<int>((p.y - visible.minY()) / visible.height() * 256));
    };
    EXPECT_TRUE(nearInEachChannel(at(5, 15), Color::red()));
    EXPECT_TRUE(nearInEachChannel(at(0, 15), Color::blue())) << "the 2-point outline on the southern edge";
    EXPECT_EQ(at(12, 15).a, 0) << "nothing drawn outside";

    int invalidated = 0;
    renderer.setInvalidationHandler([&](const MapRect& rect) {
        ++invalidated;
        EXPECT_EQ(rect, square->boundingMapRect());
    });
    renderer.setNeedsDisplay();
    EXPECT_EQ(invalidated, 1);

    EXPECT_NEAR(roadWidthAtZoomScale(1.0 / 1024), 1.0 * 1024, 1e-6) << "one point wide when zoomed out";
    EXPECT_GT(roadWidthAtZoomScale(1.0 / 4) * (1.0 / 4), 3) << "wider on screen when zoomed in";
}

} // namespace
