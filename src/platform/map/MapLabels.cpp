/*
 * Draws the graticule, the degrees at its crossings and the names of large places. drawMapRect
 * draws the lines first, then widens its rect so that labels anchored just outside still
 * contribute the part that reaches in. drawDegrees and the loop over the names choose the anchors
 * in map points, and drawLabel switches to screen points there to draw the text.
 */
#include "platform/map/MapLabels.h"

#include "platform/map/MapTiles.h"
#include "platform/map/OfflineBaseMap.h"

#include <platform/gfx/TextLayout.h>

#include <cmath>
#include <cstdio>

namespace zx {

namespace {

    const Font kDegreeFont = Font::systemFont(10);
    const Font kPlaceFont = Font::boldSystemFont(12);
    constexpr double kHaloWidth = 2.5;
    // The farthest a label reaches from its anchor, in screen points.
    constexpr double kLabelReach = 120;

    std::string degrees(double value, const char* positive, const char* negative)
    {
        double magnitude = std::abs(value);
        // Stepping by repeated addition can miss zero by a rounding error, so near zero counts as
        // zero and gets no hemisphere letter.
        if (magnitude < 1e-9)
            return "0°";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", magnitude);
        std::string number = text;
        // The text always has a decimal point, which stops this loop: "30.00" becomes "30." and
        // then "30", keeping the zero of 30, while "12.50" becomes "12.5".
        while (number.back() == '0')
            number.pop_back();
        if (number.back() == '.')
            number.pop_back();
        return number + "°" + (value > 0 ? positive : negative);
    }

    // Draws text in screen points with its top left (or, centred, its middle)
    // at a map point.
    void drawLabel(GraphicsContext& context, const std::string& text, const Font& font, MapPoint at, Point offset,
        double zoomScale, bool centred)
    {
        TextLayout layout(text, font);
        Size size = layout.size();
        if (centred)
            offset = { offset.x - size.width / 2, offset.y - size.height / 2 };
        context.save();
        // Moves to the anchor while units are still map points, then cancels the map's scale, so
        // that offset, font size and halo width count in screen points. The other order would
        // scale the anchor too.
        context.translate(at.x, at.y);
        context.scale(1 / zoomScale, 1 / zoomScale);
        // The halo first, the letters over it, so the halo never eats into them.
        layout.drawOutlined(context, offset, MapLabels::kHaloColor, MapLabels::kHaloColor, kHaloWidth);
        layout.draw(context, offset, MapLabels::kTextColor);
        context.restore();
    }

    void drawDegrees(const MapRect& reach, double zoomScale, GraphicsContext& context)
    {
        // Every other graticule line is labelled, counted from the equator and the prime meridian.
        double step = OfflineBaseMap::graticuleSpacing(zoomScale) * 2;
        // Map y grows southwards, so the rect's origin is its north-west corner and holds the
        // largest latitude.
        LocationCoordinate2D northWest = coordinateForMapPoint(reach.origin);
        LocationCoordinate2D southEast = coordinateForMapPoint({ reach.maxX(), reach.maxY() });
        // The first multiple of step at or east of the western edge: with a step of 20, -33 gives
        // -20.
        double firstLongitude = std::ceil(northWest.longitude / step) * step;
        // Short of the map's northern and southern edges.
        double firstLatitude = std::ceil(std::max(southEast.latitude, -85.0) / step) * step;
        double lastLatitude = std::min(northWest.latitude, 85.0);
        for (double longitude = firstLongitude; longitude <= southEast.longitude; longitude += step) {
            // Used for the text only, so a line at 200 reads 160°W; the position below is taken
            // from the unwrapped longitude.
            double wrapped = std::remainder(longitude, 360.0);
            for (double latitude = firstLatitude; latitude <= lastLatitude; latitude += step) {
                MapPoint at = mapPointForCoordinate({ latitude, 0 });
                at.x = mapPointForCoordinate({ 0, longitude }).x;
                // The latitude goes above the crossing and the longitude below it, both a little
                // to the right, so neither text sits on the lines.
                drawLabel(context, MapLabels::latitudeText(latitude), kDegreeFont, at, { 3, -14 }, zoomScale, false);
                drawLabel(context, MapLabels::longitudeText(wrapped), kDegreeFont, at, { 3, 2 }, zoomScale, false);
            }
        }
    }

} // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. Each entry gives latitude before longitude.
const std::vector<MapLabels::PlaceName>& MapLabels::placeNames()
{
    static const std::vector<PlaceName> names = {
        { "Africa", { 8, 20 }, 5 },
        { "Europe", { 52, 18 }, 5 },
        { "Asia", { 50, 90 }, 5 },
        { "North America", { 45, -100 }, 5 },
        { "South America", { -12, -58 }, 5 },
        { "Australia", { -25, 134 }, 5 },
        { "Antarctica", { -78, 20 }, 4 },
        { "Pacific Ocean", { 0, -140 }, 5 },
        { "Atlantic Ocean", { 25, -40 }, 5 },
        { "Indian Ocean", { -20, 80 }, 5 },
        { "Arctic Ocean", { 80, -20 }, 5 },
        { "Southern Ocean", { -60, -100 }, 4 },
        { "Mediterranean Sea", { 35, 18 }, 7 },
        { "Caribbean Sea", { 15, -75 }, 7 },
        { "Gulf of Mexico", { 25, -90 }, 7 },
        { "North Sea", { 56, 3 }, 8 },
        { "Baltic Sea", { 57, 19 }, 8 },
        { "Black Sea", { 43.5, 34 }, 8 },
        { "Arabian Sea", { 15, 64 }, 7 },
        { "Bay of Bengal", { 15, 88 }, 7 },
        { "Tasman Sea", { -38, 160 }, 7 },
        { "Hudson Bay", { 60, -86 }, 7 },
    };
    return names;
}

std::string MapLabels::latitudeText(double latitude)
{
    return degrees(latitude, "N", "S");
}

std::string MapLabels::longitudeText(double longitude)
{
    return degrees(longitude, "E", "W");
}

void MapLabels::drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context)
{
    if (mapRect.isEmpty() || zoomScale <= 0)
        return;
    OfflineBaseMap::drawGraticule(mapRect, zoomScale, context, kLineColor);
    // The reach in map points: at a zoom scale of 0.01, 120 screen points are 12000 map points.
    double reach = kLabelReach / zoomScale;
    MapRect around = mapRect.insetBy(-reach, -reach);
    drawDegrees(around, zoomScale, context);
    int level = MapTiles::zoomLevelForZoomScale(zoomScale);
    for (const auto& place : placeNames()) {
        if (level > place.deepestZoomLevel)
            continue;
        MapPoint at = mapPointForCoordinate(place.coordinate);
        // The copy of the world nearest to the rect.
        double shift = std::round((around.midX() - at.x) / kMapWorldSize) * kMapWorldSize;
        // With the rect centred 1.1 worlds along and the place at 0.2, the difference of 0.9
        // rounds to 1 and the name moves to 1.2. Each name is drawn at most once per call.
        at.x += shift;
        if (around.containsPoint(at))
            drawLabel(context, place.name, kPlaceFont, at, { 0, 0 }, zoomScale, true);
    }
}

} // namespace zx
