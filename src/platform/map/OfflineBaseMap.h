#pragma once

#include "platform/geo/MapGeometry.h"

#include "platform/color/Color.h"
#include <platform/gfx/GraphicsContext.h>
#include <platform/gfx/Path.h>

#include <platform/gfx/CairoHandles.h>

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
    // Device pixels of pictures kept (none until set); past it, those drawn
    // least recently go first.
    void setPixelBudget(int64_t pixels);
    // Pictures kept.
    std::size_t count() const;
    void clear();

private:
    struct Key {
        double scaleX, scaleY; // device pixels per map point
        int64_t column, row; // the tile's place on the grid
        int64_t phaseX, phaseY; // where it falls between device pixels, in kPhaseSteps
        auto operator<=>(const Key&) const = default;
    };
    struct Picture {
        CairoSurface surface; // none for a tile seen once
        int64_t pixels { 0 };
        uint64_t used { 0 };
    };
    void keepWithinBudget();
    void forgetUnkept();

    std::map<Key, Picture> m_pictures;
    uint64_t m_draws { 0 };
    int64_t m_pixels { 0 };
    int64_t m_budget { 0 };
};

} // namespace zx
