/*
 * Draws a world map from a table of outlines and keeps its tiles as cairo image surfaces. The
 * outlines become rings once, which serve both the drawn path and the land test. For the kept
 * tiles, beginDrawing empties the waiting list, and drawTile or drawAtOnce then draws the frame
 * and records tiles that land in a new way. Their surfaces are made later, by makeWaitingPicture
 * or when drawTile meets them again. Records with and without a surface share one map, the former
 * bounded by a pixel budget and the latter by number.
 */
#include "platform/map/OfflineBaseMap.h"

#include "platform/map/MapTiles.h"

#include <platform/gfx/Path.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace zx {

namespace {

    using Ring = std::vector<LocationCoordinate2D>;

    // Coarse outlines, longitude then latitude, drawn by hand for this map.
    const std::vector<std::vector<std::array<double, 2>>> kOutlines = {
        // North and Central America
        { { -168, 66 }, { -162, 70 }, { -140, 70 }, { -125, 70 }, { -95, 72 }, { -80, 73 }, { -62, 66 }, { -55, 52 },
            { -66, 45 }, { -70, 42 }, { -76, 35 }, { -81, 31 }, { -80, 25 }, { -82, 27 }, { -88, 30 }, { -97, 28 },
            { -97, 22 }, { -90, 21 }, { -87, 21 }, { -88, 16 }, { -83, 10 }, { -77, 8 }, { -80, 7 }, { -86, 12 },
            { -92, 15 }, { -105, 20 }, { -110, 23 }, { -115, 30 }, { -118, 34 }, { -124, 40 }, { -124, 48 },
            { -130, 55 }, { -140, 60 }, { -152, 58 }, { -165, 60 } },
        // South America
        { { -77, 8 }, { -72, 12 }, { -62, 11 }, { -52, 5 }, { -50, 0 }, { -35, -5 }, { -39, -15 }, { -41, -22 },
            { -48, -26 }, { -53, -34 }, { -58, -38 }, { -65, -42 }, { -66, -55 }, { -72, -52 }, { -74, -45 },
            { -73, -37 }, { -71, -30 }, { -70, -18 }, { -76, -14 }, { -81, -5 }, { -80, 0 }, { -77, 4 } },
        // Europe and Asia
        { { -10, 36 }, { -9, 43 }, { -2, 44 }, { -5, 48 }, { 2, 51 }, { 8, 54 }, { 10, 58 }, { 5, 62 }, { 15, 69 },
            { 28, 71 }, { 40, 67 }, { 60, 69 }, { 70, 73 }, { 80, 73 }, { 100, 77 }, { 112, 74 }, { 130, 71 },
            { 150, 71 }, { 170, 70 }, { 180, 68 }, { 180, 65 }, { 170, 60 }, { 162, 57 }, { 156, 51 }, { 142, 54 },
            { 140, 48 }, { 132, 43 }, { 128, 38 }, { 126, 35 }, { 122, 40 }, { 118, 38 }, { 122, 31 }, { 120, 25 },
            { 110, 21 }, { 106, 17 }, { 109, 12 }, { 105, 9 }, { 100, 13 }, { 98, 8 }, { 103, 1 }, { 98, 9 },
            { 95, 16 }, { 92, 22 }, { 88, 22 }, { 80, 15 }, { 77, 8 }, { 73, 17 }, { 70, 22 }, { 66, 25 }, { 57, 25 },
            { 56, 27 }, { 50, 30 }, { 48, 29 }, { 51, 24 }, { 56, 22 }, { 59, 22 }, { 52, 17 }, { 43, 13 }, { 39, 21 },
            { 35, 28 }, { 34, 31 }, { 36, 36 }, { 30, 37 }, { 26, 40 }, { 23, 36 }, { 20, 40 }, { 19, 42 }, { 14, 45 },
            { 12, 44 }, { 16, 41 }, { 16, 38 }, { 12, 38 }, { 10, 44 }, { 3, 43 }, { 0, 39 }, { -2, 37 }, { -6, 36 } },
        // Africa
        { { -17, 15 }, { -17, 21 }, { -13, 27 }, { -10, 30 }, { -6, 36 }, { 10, 37 }, { 11, 33 }, { 20, 31 },
            { 32, 31 }, { 35, 28 }, { 43, 12 }, { 51, 12 }, { 45, 2 }, { 40, -3 }, { 40, -15 }, { 35, -24 },
            { 32, -29 }, { 27, -34 }, { 20, -35 }, { 17, -29 }, { 12, -17 }, { 13, -5 }, { 9, 0 }, { 9, 4 }, { 4, 6 },
            { -8, 4 }, { -13, 8 } },
        // Australia
        { { 114, -22 }, { 122, -17 }, { 130, -12 }, { 137, -12 }, { 142, -11 }, { 146, -19 }, { 153, -25 },
            { 150, -37 }, { 145, -38 }, { 140, -38 }, { 135, -35 }, { 131, -31 }, { 124, -33 }, { 115, -34 },
            { 114, -26 } },
        // Greenland
        { { -52, 60 }, { -43, 60 }, { -20, 70 }, { -18, 77 }, { -30, 83 }, { -60, 82 }, { -72, 78 }, { -57, 70 } },
        // Great Britain
        { { -5, 50 }, { 1, 51 }, { 0, 53 }, { -2, 56 }, { -3, 58.5 }, { -6, 58 }, { -5, 55 }, { -3, 54 }, { -5, 52 } },
        // Japan
        { { 130, 31 }, { 135, 34 }, { 140, 35 }, { 141, 38 }, { 142, 42 }, { 145, 44 }, { 141, 45 }, { 140, 41 },
            { 136, 37 }, { 132, 35 } },
        // Madagascar
        { { 44, -25 }, { 47, -25 }, { 50, -15 }, { 49, -12 }, { 44, -17 } },
        // New Zealand
        { { 167, -46 }, { 174, -41 }, { 178, -38 }, { 173, -35 }, { 170, -44 } },
        // Antarctica, down to the projection's edge
        { { -180, -70 }, { -120, -73 }, { -60, -64 }, { 0, -70 }, { 60, -67 }, { 120, -66 }, { 180, -70 },
            { 180, -85.06 }, { -180, -85.06 } },
    };

    // Built on the first call and shared from then on by the path, the outlines and the land test.
    // The table has longitude first and the coordinate type latitude first, so the pairs are
    // swapped here.
    const std::vector<Ring>& rings()
    {
        static const std::vector<Ring> all = [] {
            std::vector<Ring> result;
            for (const auto& outline : kOutlines) {
                Ring ring;
                for (const auto& [longitude, latitude] : outline)
                    ring.push_back({ latitude, longitude });
                result.push_back(std::move(ring));
            }
            return result;
        }();
        return all;
    }

} // namespace

const Path& OfflineBaseMap::landPath()
{
    // Projected once; each outline becomes a closed subpath of its own.
    static const Path path = [] {
        Path land;
        for (const auto& ring : rings()) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                MapPoint p = mapPointForCoordinate(ring[i]);
                if (i == 0)
                    land.moveTo({ p.x, p.y });
                else
                    land.lineTo({ p.x, p.y });
            }
            // The table does not repeat an outline's first point at its end, so closing supplies
            // the last edge.
            land.close();
        }
        return land;
    }();
    return path;
}

const std::vector<std::vector<LocationCoordinate2D>>& OfflineBaseMap::landOutlines()
{
    return rings();
}

// Looks east from the point and counts the edges of a ring it meets; an odd count means inside.
// Edges are straight lines in degrees, and longitudes are compared as given, without wrapping at
// 180.
bool OfflineBaseMap::isLand(const LocationCoordinate2D& coordinate)
{
    for (const auto& ring : rings()) {
        bool inside = false;
        // j trails i by one and starts at the last point, so the edge that closes the ring is
        // tested too.
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const auto& a = ring[i];
            const auto& b = ring[j];
            // An edge counts when exactly one end lies north of the point. A corner at the point's
            // own latitude is thus not counted twice along a coast that passes through it, and a
            // level edge is skipped, which keeps the division below from having a zero divisor.
            if ((a.latitude > coordinate.latitude) != (b.latitude > coordinate.latitude)) {
                // For the edge from (-50, 0) to (-35, -5), longitude first, latitude -2 crosses at
                // -35 + 3 * -15 / 5 = -44, so a point at longitude -60 is west of it and flips the
                // state.
                double crossing = a.longitude
                    + (coordinate.latitude - a.latitude) * (b.longitude - a.longitude) / (b.latitude - a.latitude);
                if (coordinate.longitude < crossing)
                    inside = !inside;
            }
        }
        if (inside)
            return true;
    }
    return false;
}

// Picks the finest step that still leaves 64 screen points between meridians. At 10 points per
// degree, 30, 15 and 10 give 300, 150 and 100 points, while 5 gives 50 and ends the search, so the
// answer is 10. If even 30 is too narrow it is used all the same.
double OfflineBaseMap::graticuleSpacing(double zoomScale)
{
    static const double steps[] = { 30, 15, 10, 5, 2, 1, 0.5, 0.25, 0.1, 0.05, 0.02, 0.01 };
    double pointsPerDegree = kMapWorldSize * zoomScale / 360.0;
    double chosen = steps[0];
    for (double step : steps) {
        if (step * pointsPerDegree < 64)
            break;
        chosen = step;
    }
    return chosen;
}

namespace {

    // The sea and the land with its coast within mapRect.
    void drawSeaAndLand(const MapRect& mapRect, double zoomScale, GraphicsContext& context)
    {
        Rect area { mapRect.minX(), mapRect.minY(), mapRect.width(), mapRect.height() };
        context.save();
        // A little beyond the area, so the edge pixels the caller's clip keeps are fully covered.
        context.fillRect(area.insetBy(-2 / zoomScale, -2 / zoomScale), OfflineBaseMap::kSeaColor);
        context.setFillColor(OfflineBaseMap::kLandColor);
        context.fillPath(OfflineBaseMap::landPath());
        context.setStrokeColor(OfflineBaseMap::kCoastColor);
        // User space is map points, so the pen is scaled back to one screen point: at a zoom scale
        // of 0.25 it is 4 map points wide.
        context.setLineWidth(1.0 / zoomScale);
        context.strokePath(OfflineBaseMap::landPath());
        context.restore();
    }

} // namespace

void OfflineBaseMap::drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context)
{
    // The pen widths divide by the zoom scale, so zero must not get past here.
    if (mapRect.isEmpty() || zoomScale <= 0)
        return;
    drawSeaAndLand(mapRect, zoomScale, context);
    drawGraticule(mapRect, zoomScale, context, kGraticuleColor);
}

void OfflineBaseMap::drawTiles(const std::vector<MapRect>& tiles, double zoomScale, GraphicsContext& context)
{
    if (zoomScale <= 0)
        return;
    // The tiles of each copy of the world, shifted onto it, make a rectangle
    // of the grid: its edges are theirs, as they add up. Its sea and land
    // are drawn at once; the graticule is drawn tile by tile, as each tile's
    // lines end at its edges, where the next tile's begin.
    struct Area {
        double minX, minY, maxX, maxY;
    };
    // Offsets are compared exactly: tiles are merged when worldOffset gives them the same value.
    std::map<double, Area> worlds;
    for (const auto& tile : tiles) {
        double offset = MapTiles::worldOffset(tile);
        MapRect shifted = tile.offsetBy(-offset, 0);
        Area area { shifted.minX(), shifted.minY(), shifted.maxX(), shifted.maxY() };
        // An offset already present keeps its entry, which is then widened to take in this tile: 0
        // to 256 and 256 to 512 become 0 to 512.
        auto [found, added] = worlds.emplace(offset, area);
        if (added)
            continue;
        Area& all = found->second;
        all = { std::min(all.minX, area.minX), std::min(all.minY, area.minY), std::max(all.maxX, area.maxX),
            std::max(all.maxY, area.maxY) };
    }
    for (const auto& [offset, area] : worlds) {
        context.save();
        // The land path covers a single world, so the context is moved to the copy while the area
        // stays in that world's coordinates.
        context.translate(offset, 0);
        MapRect world = mapRectMake(area.minX, area.minY, area.maxX - area.minX, area.maxY - area.minY);
        MapTiles::clipToWholePixels(context, world);
        drawSeaAndLand(world, zoomScale, context);
        context.restore();
    }
    // Lines need a second pass, as the sea fill would cover those drawn before it.
    for (const auto& tile : tiles) {
        double offset = MapTiles::worldOffset(tile);
        MapRect shifted = tile.offsetBy(-offset, 0);
        if (shifted.isEmpty())
            continue;
        context.save();
        context.translate(offset, 0);
        MapTiles::clipToWholePixels(context, shifted);
        drawGraticule(shifted, zoomScale, context, kGraticuleColor);
        context.restore();
    }
}

void OfflineBaseMap::drawGraticule(
    const MapRect& mapRect, double zoomScale, GraphicsContext& context, const Color& color)
{
    if (mapRect.isEmpty() || zoomScale <= 0)
        return;
    double spacing = graticuleSpacing(zoomScale);
    context.save();
    context.setStrokeColor(color);
    context.setLineWidth(1.0 / zoomScale);
    LocationCoordinate2D northWest = coordinateForMapPoint(mapRect.origin);
    LocationCoordinate2D southEast = coordinateForMapPoint({ mapRect.maxX(), mapRect.maxY() });
    // Starts at the first multiple of the spacing at or east of the edge: with an edge at 12.3 and
    // a spacing of 5 that is 15. Lines so depend on the spacing and not on the rectangle, and
    // neighbouring tiles agree on them.
    for (double longitude = std::ceil(northWest.longitude / spacing) * spacing; longitude <= southEast.longitude;
         longitude += spacing) {
        double x = mapPointForCoordinate({ 0, longitude }).x;
        context.strokeLine({ x, mapRect.minY() }, { x, mapRect.maxY() });
    }
    // Map y grows southward, so the rectangle's bottom edge holds the lowest latitude and the loop
    // runs north from it.
    for (double latitude = std::ceil(southEast.latitude / spacing) * spacing; latitude <= northWest.latitude;
         latitude += spacing) {
        double y = mapPointForCoordinate({ latitude, 0 }).y;
        context.strokeLine({ mapRect.minX(), y }, { mapRect.maxX(), y });
    }
    context.restore();
}

namespace {

    // A tile's picture is drawn where the tile falls between device pixels
    // to this fraction of a pixel, far finer than the 256 steps a pixel's
    // edges are drawn at, so that it lies where the tile drawn would. (Its
    // antialiased coast may still come out a few units apart: cairo cuts
    // the outline at the edges of what it draws on.)
    constexpr double kPhaseSteps = double(1 << 20);
    // Larger tiles are drawn as they are.
    constexpr int kLargestPicture = 2048;

} // namespace

// Works out the tile's device pixels and the key its picture is kept under. On false the key is
// not filled in, and the tile has to be drawn directly.
bool OfflineBaseMapTiles::place(const MapRect& tile, GraphicsContext& context, Placement& placement) const
{
    cairo_t* cr = context.cairo();
    cairo_matrix_t& m = placement.matrix;
    cairo_get_matrix(cr, &m);
    double x0 = tile.minX(), y0 = tile.minY(), x1 = tile.maxX(), y1 = tile.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    // Both edges are rounded, not the width, so neighbours share an edge: 10.4 to 266.6 becomes 10
    // to 267, 257 pixels wide, and the next tile starts at 267.
    placement.left = std::round(x0);
    placement.top = std::round(y0);
    placement.width = int(std::round(x1) - placement.left);
    placement.height = int(std::round(y1) - placement.top);
    // The key holds the two scales alone, so a rotated, skewed or mirrored matrix could not be
    // told apart by it.
    bool upright = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
    if (m_budget <= 0 || !upright || placement.width <= 0 || placement.height <= 0 || placement.width > kLargestPicture
        || placement.height > kLargestPicture)
        return false;
    // (The grid's tiles are found by adding up their widths: by their places
    // on it, the same tile is known again whatever rounding gave it.)
    placement.key
        = Key { m.xx, m.yy, std::llround(tile.minX() / tile.width()), std::llround(tile.minY() / tile.height()),
              std::llround((m.x0 - placement.left) * kPhaseSteps), std::llround((m.y0 - placement.top) * kPhaseSteps) };
    return true;
}

// Makes a record without a surface, holding what make needs later, when the context is gone. It
// needs a placement for which place answered true, and its draw number orders records by last use.
OfflineBaseMapTiles::Picture OfflineBaseMapTiles::seenAt(
    const MapRect& tile, double zoomScale, GraphicsContext& context, const Placement& placement)
{
    // Moves the matrix so that the tile's first device pixel is the picture's (0, 0). With scale
    // 1, x0 100.25 and a tile at 256, left is 356 and the phase stands for -255.75, so the tile
    // starts at 0.25 in its picture.
    cairo_matrix_t placed = placement.matrix;
    placed.x0 = double(placement.key.phaseX) / kPhaseSteps;
    placed.y0 = double(placement.key.phaseY) / kPhaseSteps;
    return Picture { nullptr, 0, ++m_draws, tile, zoomScale, context.baseScale(), placed, placement.width,
        placement.height };
}

void OfflineBaseMapTiles::drawTile(const MapRect& tile, double zoomScale, GraphicsContext& context)
{
    Placement placement;
    // Also the way taken while no budget is set.
    if (!place(tile, context, placement)) {
        OfflineBaseMap::drawMapRect(tile, zoomScale, context);
        return;
    }
    const Key& key = placement.key;
    // A tile is drawn as it is the first time it lands so (a zoom lands it
    // anew on every frame), and kept from the next time on, or once the map
    // holds still (makeWaitingPicture).
    Picture seen = seenAt(tile, zoomScale, context, placement);
    auto found = m_pictures.find(key);
    if (found == m_pictures.end()) {
        m_pictures.emplace(key, std::move(seen));
        m_waiting.push_back(key);
        OfflineBaseMap::drawMapRect(tile, zoomScale, context);
        // May erase records whose keys still wait; makeWaitingPicture skips those.
        forgetUnkept();
        return;
    }
    Picture& kept = found->second;
    if (kept.surface) {
        // The surface stays as it is, and just its last use is renewed.
        kept.used = seen.used;
    } else {
        // Made as the tile lands now.
        kept = std::move(seen);
        make(kept);
    }
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    // The picture is already in device pixels. With no matrix and whole-numbered left and top, its
    // pixels land one to one, without resampling.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, kept.surface.get(), placement.left, placement.top);
    cairo_paint(cr);
    cairo_restore(cr);
    // Has to follow the painting: a picture larger than the whole budget is itself erased here,
    // which ends the reference to it.
    keepWithinBudget();
}

// Compares the scale with the one stored by the previous call, then stores the new one, so a
// second call in the same frame would compare the frame with itself. Translation is ignored, which
// lets a pan keep its tiles. The stored scales start at 0, so the first frame answers false.
bool OfflineBaseMapTiles::keepsTilesAt(GraphicsContext& context)
{
    cairo_matrix_t m;
    cairo_get_matrix(context.cairo(), &m);
    bool still = m.xx == m_frameScaleX && m.yy == m_frameScaleY;
    m_frameScaleX = m.xx;
    m_frameScaleY = m.yy;
    return still;
}

void OfflineBaseMapTiles::drawAtOnce(const std::vector<MapRect>& tiles, double zoomScale, GraphicsContext& context)
{
    OfflineBaseMap::drawTiles(tiles, zoomScale, context);
    for (const auto& tile : tiles) {
        double offset = MapTiles::worldOffset(tile);
        context.save();
        // Shifting the context one way and the tile the other leaves its device pixels where they
        // were, while the key gets the column and row of the unshifted world. The translation must
        // come before place, which reads the matrix.
        context.translate(offset, 0);
        Placement placement;
        MapRect shifted = tile.offsetBy(-offset, 0);
        // Only a key not yet in the map is inserted and put in the queue; a record already there,
        // with or without a surface, stays unchanged.
        if (place(shifted, context, placement)
            && m_pictures.try_emplace(placement.key, seenAt(shifted, zoomScale, context, placement)).second)
            m_waiting.push_back(placement.key);
        context.restore();
    }
    forgetUnkept();
}

// Expects a record without a surface, since its pixels are added to the total. The budget is left
// to the callers: drawTile trims afterwards, makeWaitingPicture checks beforehand.
void OfflineBaseMapTiles::make(Picture& kept)
{
    // Opaque all over: the sea is drawn under everything.
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kept.width, kept.height));
    {
        // The inner block ends the drawing context before the surface is flushed and handed over.
        GraphicsContext picture(surface.get(), kept.baseScale);
        cairo_set_matrix(picture.cairo(), &kept.placed);
        OfflineBaseMap::drawMapRect(kept.tile, kept.zoomScale, picture);
    }
    cairo_surface_flush(surface.get());
    kept.surface = std::move(surface);
    kept.pixels = int64_t(kept.width) * kept.height;
    m_pixels += kept.pixels;
}

// Belongs before a frame's tiles are drawn, or their keys would be dropped too. The records
// themselves stay in the map, so a tile that lands the same way again still gets its picture.
void OfflineBaseMapTiles::beginDrawing()
{
    m_waiting.clear();
}

// Makes at most one picture a call, taking the key queued last first.
bool OfflineBaseMapTiles::makeWaitingPicture()
{
    while (!m_waiting.empty()) {
        Key key = m_waiting.back();
        m_waiting.pop_back();
        auto found = m_pictures.find(key);
        // The record may have been forgotten since it was queued, or drawTile may already have
        // given it a surface.
        if (found == m_pictures.end() || found->second.surface || m_budget <= 0)
            continue;
        // Not past the budget: the pictures of tiles in view stay.
        if (m_pixels + int64_t(found->second.width) * found->second.height > m_budget) {
            // With a budget of 1,000,000 and 950,000 in use, a 256 by 256 tile would make
            // 1,015,536. The whole queue is then dropped, so the answer is false and the caller
            // can stop asking.
            m_waiting.clear();
            break;
        }
        make(found->second);
        break;
    }
    return !m_waiting.empty();
}

// Tiles seen once are remembered for a few screenfuls of tiles.
void OfflineBaseMapTiles::forgetUnkept()
{
    // The margin of 64 spares a sort for each new tile. With 321 records and no surfaces, the 65
    // oldest go and 256 remain. Records with a surface count towards the first test but are not
    // removed here.
    constexpr size_t kSeenTiles = 256;
    if (m_pictures.size() <= kSeenTiles + 64)
        return;
    std::vector<std::pair<uint64_t, Key>> seen;
    for (const auto& [key, picture] : m_pictures)
        if (!picture.surface)
            seen.emplace_back(picture.used, key);
    if (seen.size() <= kSeenTiles)
        return;
    std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i + kSeenTiles < seen.size(); ++i)
        m_pictures.erase(seen[i].second);
}

// Lowering the budget frees pictures at once; zero or less frees them all and makes place refuse
// new ones.
void OfflineBaseMapTiles::setPixelBudget(int64_t pixels)
{
    m_budget = pixels;
    keepWithinBudget();
}

// Erases the picture used longest ago until the total fits. Records without a surface hold no
// pixels and are passed over.
void OfflineBaseMapTiles::keepWithinBudget()
{
    while (m_pixels > std::max<int64_t>(m_budget, 0)) {
        auto oldest = m_pictures.end();
        for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it)
            if (it->second.surface && (oldest == m_pictures.end() || it->second.used < oldest->second.used))
                oldest = it;
        if (oldest == m_pictures.end())
            break;
        m_pixels -= oldest->second.pixels;
        // The whole record goes, so the tile counts as unseen when it next lands.
        m_pictures.erase(oldest);
    }
}

// Leaves out records of tiles seen but not yet pictured.
std::size_t OfflineBaseMapTiles::count() const
{
    return std::count_if(
        m_pictures.begin(), m_pictures.end(), [](const auto& kept) { return bool(kept.second.surface); });
}

// The budget survives, so keeping can resume; the zeroed scales make the next keepsTilesAt answer
// false.
void OfflineBaseMapTiles::clear()
{
    m_pictures.clear();
    m_waiting.clear();
    m_pixels = 0;
    m_frameScaleX = m_frameScaleY = 0;
}

} // namespace zx
