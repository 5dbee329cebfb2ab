/*
 * Paints a base map that looks like imagery, using generated noise and a land outline. drawMapRect
 * picks a tile level from the zoom scale, lays the sea tiles over the whole area, then clips to
 * the outline for the land tiles and ice, and strokes the coast last. textureTile serves those
 * tiles from a mutex-guarded cache shared by all callers and runs generate on a miss. The noise is
 * sampled at positions in the whole world's pixel grid, not within a tile, so a tile's edge
 * carries on where its neighbour stops.
 */
#include "platform/map/ImageryBaseMap.h"

#include "platform/map/MapTiles.h"
#include "platform/map/OfflineBaseMap.h"

#include "platform/base/NoDestructor.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

namespace zx {

namespace {

    // Deeper levels gain no detail; their tiles reuse this level's texture, enlarged.
    constexpr int kDeepestTextureLevel = 18;
    // Counts sea and land pairs. A pair is two 256 x 256 pictures at 4 bytes a pixel, 512 KiB, so
    // a full cache holds about 48 MiB.
    constexpr std::size_t kCachedTiles = 96;
    constexpr Color kLandDark = Color::fromHex(0x2E4222);
    constexpr Color kLandDry = Color::fromHex(0x8C7B52);
    constexpr Color kSeaDeep = Color::fromHex(0x0A2236);
    constexpr Color kSeaShallow = Color::fromHex(0x1C4A5E);
    constexpr Color kCoastColor = Color(0, 0, 0, 0.35);
    // Poleward of these the land is shown under ice.
    constexpr double kNorthernIce = 70;
    constexpr double kSouthernIce = -60;

    // Shifts and odd multiplications spread each input bit over the word. Every step can be
    // undone, so different inputs never give the same result.
    std::uint32_t mix(std::uint32_t h)
    {
        h ^= h >> 16;
        h *= 0x7feb352d;
        h ^= h >> 15;
        h *= 0x846ca68b;
        h ^= h >> 16;
        return h;
    }

    // A value from 0 to 1 for a lattice point; x repeats every period points,
    // so the noise runs on across the 180th meridian.
    double latticeValue(std::int64_t x, std::int64_t y, std::int64_t period, std::uint32_t seed)
    {
        // % keeps the sign of x, so a negative remainder needs period added: with period 24, -1
        // becomes 23. The period must be above zero.
        x %= period;
        if (x < 0)
            x += period;
        // The product is taken before the ^. The unsigned conversions wrap, so negative y values
        // are fine as well.
        std::uint32_t h = mix(static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ mix(static_cast<std::uint32_t>(y) + seed));
        // The divisor is the largest 32-bit value, so the result can reach exactly 1.
        return h / 4294967295.0;
    }

    // Smoothly interpolated lattice values, lattice cells `cell` pixels wide.
    double valueNoise(double px, double py, double cell, std::int64_t period, std::uint32_t seed)
    {
        double u = px / cell, v = py / cell;
        double fu = std::floor(u), fv = std::floor(v);
        auto ix = static_cast<std::int64_t>(fu), iy = static_cast<std::int64_t>(fv);
        double tx = u - fu, ty = v - fv;
        // Eases the fraction so that its slope is zero at both ends (0.25 becomes about 0.16).
        // Plain linear weights would leave visible creases along the cell borders.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        double a = latticeValue(ix, iy, period, seed), b = latticeValue(ix + 1, iy, period, seed);
        double c = latticeValue(ix, iy + 1, period, seed), d = latticeValue(ix + 1, iy + 1, period, seed);
        // Blends along x on the upper and the lower lattice row, then between the two rows by ty.
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    }

    Color lerp(const Color& a, const Color& b, double t)
    {
        // Callers pass values outside 0 to 1 on purpose, which gives areas of one plain end
        // colour.
        t = std::clamp(t, 0.0, 1.0);
        return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1 };
    }

    // Shade brightens or darkens all channels alike, and the clamp stops a bright one from
    // spilling into its neighbour's bits. Alpha is full, so cairo's premultiplied format needs no
    // further conversion.
    std::uint32_t argb(const Color& color, double shade)
    {
        auto channel = [shade](double v) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(v * shade, 0.0, 1.0) * 255));
        };
        return 0xFF000000u | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
    }

    struct TexturePair {
        ImagePtr sea;
        ImagePtr land;
    };

    // Both pictures of a tile from one pass over the noise.
    TexturePair generate(int z, int x, int y)
    {
        const int n = ImageryBaseMap::kTileSize;
        cairo_surface_t* sea = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, n);
        cairo_surface_t* land = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, n);
        auto* seaData = cairo_image_surface_get_data(sea);
        auto* landData = cairo_image_surface_get_data(land);
        // One stride serves both surfaces, as they share format and width.
        int stride = cairo_image_surface_get_stride(sea);
        for (int row = 0; row < n; ++row) {
            auto* seaRow = reinterpret_cast<std::uint32_t*>(seaData + row * stride);
            auto* landRow = reinterpret_cast<std::uint32_t*>(landData + row * stride);
            for (int column = 0; column < n; ++column) {
                // Samples pixel centres in world pixels: tile 3 starts at 768.5, one pixel after
                // tile 2 ends at 767.5.
                double px = static_cast<double>(x) * n + column + 0.5;
                double py = static_cast<double>(y) * n + row + 0.5;
                double patches = ImageryBaseMap::texture(z, px, py, true);
                double grain = ImageryBaseMap::texture(z, px, py, false);
                // Patches up to about 0.36 give pure deep sea; on land, up to about 0.28 is pure
                // dark and from about 0.91 pure dry. The grain varies brightness by 10 percent
                // either way at sea and 18 on land.
                seaRow[column] = argb(lerp(kSeaDeep, kSeaShallow, patches * 1.4 - 0.5), 0.9 + 0.2 * grain);
                landRow[column] = argb(lerp(kLandDark, kLandDry, patches * 1.6 - 0.45), 0.82 + 0.36 * grain);
            }
        }
        // The pixels were written directly, so cairo has to be told before it draws from the
        // surfaces.
        cairo_surface_mark_dirty(sea);
        cairo_surface_mark_dirty(land);
        return { Image::adopt(sea), Image::adopt(land) };
    }

} // namespace

// Adds up layers of noise with falling amplitude and divides by the total weight, which keeps the
// result within 0 to 1 however many layers there are.
double ImageryBaseMap::texture(int z, double px, double py, bool coarse)
{
    double world = std::ldexp(kTileSize, z);
    double sum = 0, weight = 0, amplitude = 1;
    // Coarse: patches fixed to the world (a few hundred kilometres and less);
    // fine: a grain of a few pixels at every level.
    static const double coarseCells[] = { 1.0 / 24, 1.0 / 96, 1.0 / 384, 1.0 / 1536 };
    static const double fineCells[] = { 32, 8, 2 };
    if (coarse) {
        for (double fraction : coarseCells) {
            // At level 0 the world is 256 pixels wide, so the cells are about 10.7, 2.7, 0.67 and
            // 0.17 pixels and the last two layers count as 0.5. They still add their weight, so
            // the overall brightness stays comparable between levels.
            double cell = world * fraction;
            // Finer than two pixels it would only flicker: its average stands in.
            sum += amplitude * (cell < 2 ? 0.5 : valueNoise(px, py, cell, std::llround(1 / fraction), 17));
            weight += amplitude;
            amplitude *= 0.55;
        }
        return sum / weight;
    }
    for (double cell : fineCells) {
        // The number of cells around the world, 8 for the 32-pixel cells at level 0. It is a whole
        // number because both sizes are powers of two, so the pattern closes without a jump.
        auto period = static_cast<std::int64_t>(std::max(1.0, world / cell));
        sum += amplitude * valueNoise(px, py, cell, period, 101 + static_cast<std::uint32_t>(cell));
        weight += amplitude;
        amplitude *= 0.6;
    }
    return sum / weight;
}

ImagePtr ImageryBaseMap::textureTile(int z, int x, int y, bool land)
{
    static std::mutex mutex;
    static NoDestructor<std::map<std::tuple<int, int, int>, TexturePair>> kept;
    auto& cache = *kept;
    int count = 1 << z;
    // Wraps a column from beyond the world's edge: at level 2, -1 becomes 3. y is not wrapped, so
    // the caller must keep it in range.
    x = ((x % count) + count) % count;
    auto key = std::make_tuple(z, x, y);
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end())
            return land ? it->second.land : it->second.sea;
    }
    // Generated without the lock, so other threads can use the cache meanwhile. Two threads may
    // make the same tile; the pictures are identical, so it does not matter which one stays.
    TexturePair made = generate(z, x, y);
    std::lock_guard lock(mutex);
    // Clears before inserting, so the cache never exceeds its limit.
    if (cache.size() >= kCachedTiles)
        cache.clear();
    cache[key] = made;
    return land ? made.land : made.sea;
}

void ImageryBaseMap::drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context)
{
    if (mapRect.isEmpty() || zoomScale <= 0)
        return;
    int z = std::clamp(MapTiles::zoomLevelForZoomScale(zoomScale), 0, kDeepestTextureLevel);
    int count = 1 << z;
    double size = kMapWorldSize / count;
    // Columns are left unclamped because a rect may run past the 180th meridian; textureTile wraps
    // them. Rows are clamped, as nothing repeats beyond the poles.
    int firstX = static_cast<int>(std::floor(mapRect.minX() / size));
    // A rect that ends exactly on a tile border does not take in the next tile: an end at 2 * size
    // gives column 1.
    int lastX = static_cast<int>(std::ceil(mapRect.maxX() / size)) - 1;
    int firstY = std::max(0, static_cast<int>(std::floor(mapRect.minY() / size)));
    int lastY = std::min(count - 1, static_cast<int>(std::ceil(mapRect.maxY() / size)) - 1);
    // Each tile reaches a point into the next, which covers the overlap: no
    // half-covered pixel row shows where two tiles meet.
    double overlap = 1 / zoomScale;
    auto drawTiles = [&](bool land) {
        for (int y = firstY; y <= lastY; ++y) {
            for (int x = firstX; x <= lastX; ++x) {
                context.drawImage(
                    *textureTile(z, x, y, land), Rect(x * size, y * size, size + overlap, size + overlap));
            }
        }
    };
    Rect area { mapRect.minX(), mapRect.minY(), mapRect.width(), mapRect.height() };
    context.save();
    // Plain colours under the textures, so no seam between two tiles lets the sea show through.
    context.fillRect(area.insetBy(-2 / zoomScale, -2 / zoomScale), kSeaColor);
    drawTiles(false);
    const Path& land = OfflineBaseMap::landPath();
    context.save();
    context.clip(land);
    context.fillRect(area.insetBy(-2 / zoomScale, -2 / zoomScale), kLandColor);
    drawTiles(true);
    // Ice towards the poles, the texture showing faintly through.
    double north = mapPointForCoordinate({ kNorthernIce, 0 }).y;
    // Map y grows southwards, so the northern ice covers y below north and the southern ice covers
    // y above south.
    double south = mapPointForCoordinate({ kSouthernIce, 0 }).y;
    context.setFillColor(Color(kIceColor.r, kIceColor.g, kIceColor.b, 0.82));
    if (area.minY() < north)
        context.fillRect(Rect(area.minX(), area.minY(), area.width(), north - area.minY()));
    if (area.maxY() > south)
        context.fillRect(Rect(area.minX(), south, area.width(), area.maxY() - south));
    // Drops the land clip before the coast is stroked; otherwise the seaward half of the line
    // would be cut off.
    context.restore();
    context.setStrokeColor(kCoastColor);
    // One screen point wide: at a zoom scale of 0.01 that is 100 map points.
    context.setLineWidth(1.0 / zoomScale);
    context.strokePath(land);
    context.restore();
}

} // namespace zx
