/*
 * Ties polygons and polylines to the path renderer: each class passes its shape to the base as the
 * overlay and keeps a typed pointer from which createPath reads the points.
 */
#pragma once

#include "platform/map/MapMultiPoint.h"
#include "platform/map/OverlayRenderer.h"

namespace zx {

class PolygonRenderer : public OverlayPathRenderer {
public:
    // The base is initialised first and copies the pointer; only then is it moved into the member.
    explicit PolygonRenderer(std::shared_ptr<MapPolygon> polygon)
        : OverlayPathRenderer(polygon)
        , m_polygon(std::move(polygon))
    { }

protected:
    Path createPath() override;

private:
    std::shared_ptr<MapPolygon> m_polygon;
};

class PolylineRenderer : public OverlayPathRenderer {
public:
    explicit PolylineRenderer(std::shared_ptr<MapPolyline> polyline)
        : OverlayPathRenderer(polyline)
        , m_polyline(std::move(polyline))
    { }

protected:
    Path createPath() override;
    // An open line has no inside, so its fill colour is ignored.
    bool fills() const override { return false; }

private:
    std::shared_ptr<MapPolyline> m_polyline;
};

} // namespace zx
