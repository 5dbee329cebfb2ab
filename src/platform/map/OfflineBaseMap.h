#pragma once

#include "platform/geo/MapGeometry.h"

#include "platform/color/Color.h"
#include <platform/gfx/GraphicsContext.h>
#include <platform/gfx/Path.h>

#include <platform/gfx/CairoHandles.h>

#include <cairo.h>

#include <compare>
#include <cstdint>
#include <map>
#include <vector>

namespace zx {

// The base map drawn when no tile server is configured: sea, coarse land
// outlines of our own and a graticule, so map screens work offline.
class OfflineBaseMap {
public:
    static constexpr Color kSeaColor = Color::fromHex(0xA9CCE3);
    static constexpr Color kLandColor = Color::fromHex(0xE8E2C9);
    static constexpr Color kCoastColor = Color::fromHex(0x9A9478);
    static constexpr Color kGraticuleColor = Color(1, 1, 1, 0.55);

    // Draws the world within mapRect (and may draw beyond it: the caller
    // clips); the context's user space is map points and zoomScale is screen
    // points per map point.
    static void drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context);
    // Draws the world within tiles of the grid (MapTiles; east and west of
    // the world too) at once: each copy of the world they show is drawn once,
    // clipped to its tiles' device pixels rounded to whole ones, which is
    // what clipping and drawing each tile shows.
    static void drawTiles(const std::vector<MapRect>& tiles, double zoomScale, GraphicsContext& context);
    // Degrees between graticule lines, so that lines stay well apart on screen.
    static double graticuleSpacing(double zoomScale);
    // The graticule's lines within mapRect, one screen point wide.
    static void drawGraticule(const MapRect& mapRect, double zoomScale, GraphicsContext& context, const Color& color);
    // The land as one path in map points (drawn by the base maps).
    static const Path& landPath();
    // The land outlines, each a closed ring of coordinates.
    static const std::vector<std::vector<LocationCoordinate2D>>& landOutlines();
    static bool isLand(const LocationCoordinate2D& coordinate);
};

// The offline map's tiles kept as pictures at device pixels, for a map view:
// while the view pans its tiles move by whole device pixels, and each is
// painted from the picture made when it came into view instead of drawn
// again. A picture is kept for its zoom scale, its tile and where the tile
// falls between device pixels, and drawn there, so that it shows what
// drawing the tile would.
class OfflineBaseMapTiles {
public:
    // Draws the offline map of a tile of the grid (MapTiles), whose device
    // pixels, rounded to whole ones, are the context's clip; the context's
    // user space is map points.
    void drawTile(const MapRect& tile, double zoomScale, GraphicsContext& context);
    // Whether a frame's tiles, drawn through the context as it stands, are
    // worth drawing one by one to be kept: not when the scale changed since
    // the frame before (a zoom lands every tile anew on each frame). Asked
    // once a frame.
    bool keepsTilesAt(GraphicsContext& context);
    // Draws a frame's tiles at once (OfflineBaseMap::drawTiles) and takes
    // them as seen, as drawTile would: the next time they land so, their
    // pictures are kept.
    void drawAtOnce(const std::vector<MapRect>& tiles, double zoomScale, GraphicsContext& context);
    // Device pixels of pictures kept (none until set); past it, those drawn
    // least recently go first.
    void setPixelBudget(int64_t pixels);
    // Pictures kept.
    std::size_t count() const;
    void clear();

    // A drawing of the map starts: the tiles it lands for the first time
    // wait for their pictures (those of the drawing before wait no more).
    void beginDrawing();
    // Makes the picture of one tile the last drawing landed for the first
    // time, as drawing it there again would make it, so that a pan's first
    // frame, which lands every tile in view there again, paints them instead
    // of drawing them all at once; the map calls it while it holds still.
    // Answers whether more wait.
    bool makeWaitingPicture();
    bool hasWaitingPictures() const { return !m_waiting.empty(); }

private:
    struct Key {
        double scaleX, scaleY; // device pixels per map point
        int64_t column, row; // the tile's place on the grid
        int64_t phaseX, phaseY; // where it falls between device pixels, in kPhaseSteps
        auto operator<=>(const Key&) const = default;
    };
    // Where a tile lands: its whole device pixels.
    struct Placement {
        cairo_matrix_t matrix;
        double left, top;
        int width, height;
        Key key;
    };
    struct Picture {
        CairoSurface surface; // none for a tile seen once
        int64_t pixels { 0 };
        uint64_t used { 0 };
        // How the tile was drawn when seen once, to make its picture from.
        MapRect tile;
        double zoomScale { 0 };
        double baseScale { 1 };
        cairo_matrix_t placed {}; // the device matrix, moved to the tile's phase
        int width { 0 }, height { 0 };
    };
    // Whether the tile, drawn through the context as it stands, can be kept.
    bool place(const MapRect& tile, GraphicsContext& context, Placement& placement) const;
    // A tile seen where it lands, without its picture yet.
    Picture seenAt(const MapRect& tile, double zoomScale, GraphicsContext& context, const Placement& placement);
    void make(Picture& picture);
    void keepWithinBudget();
    void forgetUnkept();

    std::map<Key, Picture> m_pictures;
    uint64_t m_draws { 0 };
    int64_t m_pixels { 0 };
    int64_t m_budget { 0 };
    double m_frameScaleX { 0 }, m_frameScaleY { 0 }; // the last frame's device pixels per map point
    std::vector<Key> m_waiting; // seen once by the last drawing, no picture yet
};

} // namespace zx
