#pragma once

#include "platform/geo/MapGeometry.h"

#include "platform/color/Color.h"
#include <platform/gfx/GraphicsContext.h>
#include <platform/gfx/Image.h>

namespace zx {

// The base map of the satellite and hybrid types when no imagery server is
// configured: a darker picture in the manner of imagery, with textured sea,
// land and polar ice. The texture comes from tiles this class generates
// itself (seamless fractal noise on the XYZ tile grid), coloured for sea and
// for land, so the picture holds still under panning and gains detail as the
// map zooms in.
class ImageryBaseMap {
public:
    static constexpr Color kSeaColor = Color::fromHex(0x0F2C40);
    static constexpr Color kLandColor = Color::fromHex(0x46552F);
    static constexpr Color kIceColor = Color::fromHex(0xD8DFE4);
    static constexpr int kTileSize = 256;

    // Draws the imagery within mapRect (and may draw beyond it: the caller
    // clips); the context's user space is map points.
    static void drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context);

    // The generated tile (z, x, y) of the XYZ grid, for the sea or for land.
    // Neighbouring tiles continue one another, also across the 180th meridian.
    static ImagePtr textureTile(int z, int x, int y, bool land);
    // The fractal noise (0 to 1) behind the texture, at a pixel of zoom level z's
    // world (256 x 2^z pixels wide).
    static double texture(int z, double pixelX, double pixelY, bool coarse);
};

} // namespace zx
