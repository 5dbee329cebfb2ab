/*
 * Builds the paths that the base class fills and strokes: both createPath methods send their
 * points through one helper, which shifts them into renderer coordinates and closes the figure for
 * polygons only.
 */
#include "platform/map/PolygonRenderer.h"

namespace zx {

namespace {

    Path pathThrough(const OverlayRenderer& renderer, const std::vector<MapPoint>& points, bool closed)
    {
        Path path;
        for (std::size_t i = 0; i < points.size(); ++i) {
            Point p = renderer.pointForMapPoint(points[i]);
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        // One or two points enclose no area, so they stay open.
        if (closed && points.size() > 2)
            path.close();
        return path;
    }

} // namespace

Path PolygonRenderer::createPath()
{
    return pathThrough(*this, m_polygon->points(), true);
}

Path PolylineRenderer::createPath()
{
    return pathThrough(*this, m_polyline->points(), false);
}

} // namespace zx
