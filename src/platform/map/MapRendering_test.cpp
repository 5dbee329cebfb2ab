#include "platform/map/MapMultiPoint.h"
#include "platform/map/MapTestSupport.h"
#include "platform/map/MapTiles.h"
#include "platform/map/OfflineBaseMap.h"
#include "platform/map/PolygonRenderer.h"

#include <platform/gfx/CairoHandles.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace zx;

namespace {

// Where a test lays the map: about a place, at a zoom level, on a device of
// so many pixels a point, lying so far off its pixel grid.
struct MapPlacement {
    const char* what;
    LocationCoordinate2D at;
    int zoomLevel;
    double deviceScale;
    double offGrid; // device pixels
};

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

// Pixels of two pictures of the same size apart by more than the map tests
// allow (a unit or few of antialiasing along the coast, where cairo rounds
// an outline clipped otherwise, is allowed).
size_t unlikePixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return a.size() + b.size();
    size_t count = 0;
    for (size_t i = 0; i + 4 <= a.size(); i += 4) {
        uint32_t p, q;
        std::memcpy(&p, &a[i], 4);
        std::memcpy(&q, &b[i], 4);
        count += !maptest::near(Color::fromHexARGB(p), Color::fromHexARGB(q));
    }
    return count;
}

// Draws the offline map tile by tile as a map view does: each tile shifted
// into the world and clipped to its device pixels rounded to whole ones,
// painted from its kept picture when `kept` is given.
void drawEachTile(
    GraphicsContext& context, const std::vector<MapRect>& tiles, double zoomScale, OfflineBaseMapTiles* kept)
{
    cairo_t* cr = context.cairo();
    for (const auto& t : tiles) {
        double offset = MapTiles::worldOffset(t);
        MapRect shifted = t.offsetBy(-offset, 0);
        context.save();
        context.translate(offset, 0);
        double x0 = shifted.minX(), y0 = shifted.minY(), x1 = shifted.maxX(), y1 = shifted.maxY();
        cairo_user_to_device(cr, &x0, &y0);
        cairo_user_to_device(cr, &x1, &y1);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(
            cr, std::round(x0), std::round(y0), std::round(x1) - std::round(x0), std::round(y1) - std::round(y0));
        cairo_restore(cr);
        cairo_clip(cr);
        if (kept)
            kept->drawTile(shifted, zoomScale, context);
        else
            OfflineBaseMap::drawMapRect(shifted, zoomScale, context);
        context.restore();
    }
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

// Tiles painted from the pictures kept of them show what drawing them shows,
// pixel for pixel, where the map lies between device pixels too, and after
// a pan by whole pixels. Tiles are clipped as a map view clips them: each to
// its whole device pixels.
TEST(OfflineBaseMapTest, KeptTilesShowWhatDrawingThemShows)
{
    using Case = MapPlacement;
    const Case cases[] = {
        { "a coast", { 30, -81 }, 6, 1, 0.37 },
        { "a coast at two pixels a point", { 30, -81 }, 6, 2, 0.5 },
        { "the world", { 0, 0 }, 0, 1, 0 },
        { "the date line", { 66, 180 }, 5, 1.5, 0.25 },
        { "close in", { 25, -80 }, 11, 2, 0.71 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double zoomScale = MapTiles::kTileSize * (1 << c.zoomLevel) / kMapWorldSize;
        double perPixel = 1 / (zoomScale * c.deviceScale); // map points
        double tile = MapTiles::kTileSize / zoomScale;
        MapPoint centre = mapPointForCoordinate(c.at);
        MapPoint origin { centre.x - tile * 1.37, std::max(0.0, centre.y - tile * 1.61) };
        int pixels = int(std::lround(MapTiles::kTileSize * 3 * c.deviceScale));
        OfflineBaseMapTiles kept;
        kept.setPixelBudget(int64_t(pixels) * pixels * 4);
        // The map moved `pan` device pixels west, its tiles drawn or painted
        // from their pictures.
        auto frame = [&](int pan, bool fromPictures) {
            CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels));
            {
                GraphicsContext context(surface.get(), c.deviceScale);
                cairo_t* cr = context.cairo();
                cairo_identity_matrix(cr);
                cairo_translate(cr, c.offGrid - pan, c.offGrid);
                cairo_scale(cr, zoomScale * c.deviceScale, zoomScale * c.deviceScale);
                cairo_translate(cr, -origin.x, -origin.y);
                MapRect visible = mapRectMake(
                    origin.x + (pan - c.offGrid) * perPixel, origin.y, pixels * perPixel, pixels * perPixel);
                drawEachTile(
                    context, MapTiles::tilesForMapRect(visible, zoomScale), zoomScale, fromPictures ? &kept : nullptr);
            }
            cairo_surface_flush(surface.get());
            auto* data = cairo_image_surface_get_data(surface.get());
            return std::vector<uint8_t>(data, data + size_t(cairo_image_surface_get_stride(surface.get())) * pixels);
        };
        auto drawn = frame(0, false);
        // Seen once, then kept, then painted after a pan.
        EXPECT_EQ(unlikePixels(frame(0, true), drawn), 0u);
        EXPECT_EQ(unlikePixels(frame(0, true), drawn), 0u);
        EXPECT_GT(kept.count(), 0u);
        for (int pan : { 7, 300 }) {
            SCOPED_TRACE(pan);
            frame(pan, true);
            EXPECT_EQ(unlikePixels(frame(pan, true), frame(pan, false)), 0u);
        }
    }
    // Past the budget, the pictures drawn least recently go.
    OfflineBaseMapTiles kept;
    kept.setPixelBudget(256 * 256 * 2);
    double zoomScale = MapTiles::kTileSize * 4 / kMapWorldSize;
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256));
    GraphicsContext context(surface.get());
    context.scale(zoomScale, zoomScale);
    for (int i = 0; i < 3; ++i) {
        MapRect t = MapTiles::tilesForMapRect(mapRectMake(kMapWorldSize / 4 * i, 0, 1, 1), zoomScale).front();
        context.save();
        context.translate(-t.minX(), -t.minY());
        kept.drawTile(t, zoomScale, context);
        kept.drawTile(t, zoomScale, context);
        context.restore();
    }
    EXPECT_EQ(kept.count(), 2u);
    kept.clear();
    EXPECT_EQ(kept.count(), 0u);
}

namespace {

    // The offline map's tiles over a square of `pixels` device pixels from
    // `origin`, each clipped to its whole device pixels as a map view clips
    // them, the map `shift` device pixels right: through `kept` (painted from
    // its pictures where it has them, a drawing of its own begun), or drawn
    // as they are when it is null.
    std::vector<uint8_t> offlineTiles(
        OfflineBaseMapTiles* kept, MapPoint origin, double zoomScale, double deviceScale, double shift, int pixels)
    {
        CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels));
        {
            GraphicsContext context(surface.get(), deviceScale);
            cairo_t* cr = context.cairo();
            cairo_identity_matrix(cr);
            cairo_translate(cr, shift, 0);
            cairo_scale(cr, zoomScale * deviceScale, zoomScale * deviceScale);
            cairo_translate(cr, -origin.x, -origin.y);
            double perPixel = 1 / (zoomScale * deviceScale);
            MapRect visible = mapRectMake(origin.x - shift * perPixel, origin.y, pixels * perPixel, pixels * perPixel);
            if (kept)
                kept->beginDrawing();
            drawEachTile(context, MapTiles::tilesForMapRect(visible, zoomScale), zoomScale, kept);
        }
        cairo_surface_flush(surface.get());
        auto* data = cairo_image_surface_get_data(surface.get());
        return std::vector<uint8_t>(data, data + size_t(cairo_image_surface_get_stride(surface.get())) * pixels);
    }

} // namespace

// While a map zooms, its offline map is drawn at once for all the tiles in
// view rather than tile by tile: it shows what drawing each tile clipped to
// its whole device pixels shows, between zoom levels, on either side of the
// date line, and leaves what lies beyond the tiles (north and south of a
// world smaller than the view) as it was. The tiles it drew are taken as
// seen: the next time they land so, their pictures are kept, and show the
// same again.
TEST(OfflineBaseMapTest, TilesDrawnAtOnceShowWhatDrawingEachShows)
{
    struct Case {
        const char* what;
        LocationCoordinate2D at;
        double zoomLevel; // between whole ones while zooming
        double deviceScale;
        double offGrid; // device pixels
    };
    const Case cases[] = {
        { "a coast", { 30, -81 }, 6, 1, 0.37 },
        { "a coast between zoom levels at two pixels a point", { 30, -81 }, 6.41, 2, 0.5 },
        { "the world, smaller than the picture", { 0, 0 }, -0.3, 1, 0.2 },
        { "the date line", { 60, 179 }, 4.77, 1.5, 0.25 },
        { "close in", { 25, -80 }, 11.2, 2, 0.71 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double zoomScale = MapTiles::kTileSize * std::pow(2, c.zoomLevel) / kMapWorldSize;
        int pixels = int(std::lround(MapTiles::kTileSize * 2.6 * c.deviceScale));
        double perPixel = 1 / (zoomScale * c.deviceScale); // map points
        MapPoint centre = mapPointForCoordinate(c.at);
        // The map point at the picture's device pixel (offGrid, offGrid).
        MapPoint origin { centre.x - pixels / 2 * perPixel, centre.y - pixels / 2 * perPixel };
        MapRect visible = mapRectMake(
            origin.x - c.offGrid * perPixel, origin.y - c.offGrid * perPixel, pixels * perPixel, pixels * perPixel);
        auto tiles = MapTiles::tilesForMapRect(visible, zoomScale);
        ASSERT_GT(tiles.size(), 1u);
        OfflineBaseMapTiles kept;
        kept.setPixelBudget(int64_t(pixels) * pixels * 4);
        enum class Way { EachTile, AtOnce, Kept };
        auto frame = [&](Way way) {
            CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels));
            {
                GraphicsContext context(surface.get(), c.deviceScale);
                cairo_t* cr = context.cairo();
                // What was there before: it shows wherever no tile lies.
                cairo_set_source_rgb(cr, 1, 0, 1);
                cairo_paint(cr);
                cairo_identity_matrix(cr);
                cairo_translate(cr, c.offGrid, c.offGrid);
                cairo_scale(cr, zoomScale * c.deviceScale, zoomScale * c.deviceScale);
                cairo_translate(cr, -origin.x, -origin.y);
                if (way == Way::AtOnce) {
                    kept.drawAtOnce(tiles, zoomScale, context);
                } else {
                    drawEachTile(context, tiles, zoomScale, way == Way::Kept ? &kept : nullptr);
                }
            }
            cairo_surface_flush(surface.get());
            auto* data = cairo_image_surface_get_data(surface.get());
            return std::vector<uint8_t>(data, data + size_t(cairo_image_surface_get_stride(surface.get())) * pixels);
        };
        auto eachTile = frame(Way::EachTile);
        EXPECT_EQ(unlikePixels(frame(Way::AtOnce), eachTile), 0u);
        EXPECT_EQ(kept.count(), 0u);
        EXPECT_EQ(unlikePixels(frame(Way::Kept), eachTile), 0u);
        EXPECT_EQ(kept.count(), tiles.size()) << "each tile seen when drawn at once is kept the next time";
    }
}

// A frame's tiles are drawn one by one to be kept only while the scale holds
// still from one frame to the next.
TEST(OfflineBaseMapTest, TilesAreKeptOnlyWhileTheScaleHoldsStill)
{
    OfflineBaseMapTiles kept;
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64));
    GraphicsContext context(surface.get(), 2);
    context.scale(0.01, 0.01);
    EXPECT_FALSE(kept.keepsTilesAt(context)) << "the first frame";
    context.translate(-300, 170);
    EXPECT_TRUE(kept.keepsTilesAt(context)) << "a pan";
    context.scale(1.1, 1.1);
    EXPECT_FALSE(kept.keepsTilesAt(context)) << "a zoom";
    EXPECT_TRUE(kept.keepsTilesAt(context)) << "still after the zoom";
    kept.clear();
    EXPECT_FALSE(kept.keepsTilesAt(context)) << "after the pictures were let go";
}

// A map holding still makes the pictures of the tiles it drew for the first
// time, as landing them there again would: a pan by whole pixels then paints
// from them, byte for byte, what it paints from pictures made on landing.
// None is shown where the tile lands otherwise (at another zoom, between
// other pixels): those are drawn as they are. Only the last drawing's tiles
// wait (a zoom draws its tiles anew on every frame).
TEST(OfflineBaseMapTest, PicturesMadeWhileStillAreThoseAPanWouldMake)
{
    using Case = MapPlacement;
    const Case cases[] = {
        { "a coast", { 30, -81 }, 6, 1, 0.37 },
        { "a coast at two pixels a point", { 30, -81 }, 6, 2, 0.5 },
        { "close in", { 25, -80 }, 11, 2, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double zoomScale = MapTiles::kTileSize * (1 << c.zoomLevel) / kMapWorldSize;
        double tile = MapTiles::kTileSize / zoomScale;
        MapPoint centre = mapPointForCoordinate(c.at);
        MapPoint origin { centre.x - tile * 1.37, std::max(0.0, centre.y - tile * 1.61) };
        int pixels = int(std::lround(MapTiles::kTileSize * 3 * c.deviceScale));
        int64_t budget = int64_t(pixels) * pixels * 16;
        auto tiles = [&](OfflineBaseMapTiles* kept, double scale, double shift) {
            return offlineTiles(kept, origin, scale, c.deviceScale, shift, pixels);
        };

        OfflineBaseMapTiles still, landed;
        still.setPixelBudget(budget);
        landed.setPixelBudget(budget);
        auto drawn = tiles(nullptr, zoomScale, c.offGrid);
        EXPECT_EQ(tiles(&still, zoomScale, c.offGrid), drawn);
        EXPECT_EQ(still.count(), 0u);
        EXPECT_TRUE(still.hasWaitingPictures());
        while (still.makeWaitingPicture()) { }
        EXPECT_FALSE(still.hasWaitingPictures());
        tiles(&landed, zoomScale, c.offGrid);
        tiles(&landed, zoomScale, c.offGrid);
        EXPECT_GT(still.count(), 0u);
        EXPECT_EQ(still.count(), landed.count());
        for (int pan : { 16, 300 }) {
            SCOPED_TRACE(pan);
            auto panned = tiles(&still, zoomScale, c.offGrid - pan);
            EXPECT_EQ(panned, tiles(&landed, zoomScale, c.offGrid - pan));
            EXPECT_EQ(unlikePixels(panned, tiles(nullptr, zoomScale, c.offGrid - pan)), 0u);
        }

        struct Elsewhere {
            const char* what;
            double scale;
            double shift;
        } elsewhere[] = {
            { "zoomed in", zoomScale * 2, c.offGrid },
            { "between other pixels", zoomScale, c.offGrid + 0.25 },
        };
        for (const auto& e : elsewhere) {
            SCOPED_TRACE(e.what);
            OfflineBaseMapTiles kept;
            kept.setPixelBudget(budget);
            tiles(&kept, zoomScale, c.offGrid);
            while (kept.makeWaitingPicture()) { }
            size_t made = kept.count();
            EXPECT_EQ(tiles(&kept, e.scale, e.shift), tiles(nullptr, e.scale, e.shift));
            // Seen there once: nothing made until the map holds still.
            EXPECT_EQ(kept.count(), made);
            // Of two drawings, only the last one's tiles wait.
            OfflineBaseMapTiles there, passed;
            there.setPixelBudget(budget);
            passed.setPixelBudget(budget);
            tiles(&there, e.scale, e.shift);
            while (there.makeWaitingPicture()) { }
            tiles(&passed, zoomScale, c.offGrid);
            tiles(&passed, e.scale, e.shift);
            while (passed.makeWaitingPicture()) { }
            EXPECT_EQ(passed.count(), there.count());
        }
    }
    // Within the budget: the pictures kept stay.
    OfflineBaseMapTiles small;
    small.setPixelBudget(256 * 256);
    double zoomScale = MapTiles::kTileSize * 64 / kMapWorldSize;
    offlineTiles(&small, { kMapWorldSize / 3, kMapWorldSize / 3 }, zoomScale, 1, 0, 512);
    while (small.makeWaitingPicture()) { }
    EXPECT_EQ(small.count(), 1u);
    small.clear();
    EXPECT_FALSE(small.hasWaitingPictures());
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
