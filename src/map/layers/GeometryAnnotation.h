#pragma once

#include "platform/geo/MapGeometry.h"
#include "platform/map/MapOverlay.h"

#include <optional>
#include <string>
#include <vector>

// One radar or satellite image item on the map: a rectangle overlay given by
// its four corners (south-west, south-east, north-east, north-west), with
// the item code, image class and kind (1 radar, 2 satellite). An item whose
// east edge lies west of its west edge reaches across the 180th meridian.
class GeometryAnnotation : public zx::MapOverlay {
public:
    using Text = std::optional<std::string>;
    enum : int { kRadar = 1, kSatellite = 2 };

    GeometryAnnotation(std::vector<zx::LocationCoordinate2D> points, std::string url, Text sclass, int type);

    // From the north-west to the south-east corner; zero unless there are
    // exactly four corners.
    zx::MapRect getAnnotationRect() const;
    zx::MapRect getBoundingMapRect() const { return getAnnotationRect(); }
    zx::MapRect boundingMapRect() const override { return getAnnotationRect(); }
    // Tile (x, y) of an n x n grid over the rectangle, x from the west and y
    // from the north; zero for n below 1.
    zx::MapRect getAnnotationTileRect(int dimension, int x, int y) const;

    zx::LocationCoordinate2D coordinate() const override;
    zx::LocationCoordinate2D getCoordReal() const { return m_center; }
    zx::CoordinateRegion region() const { return { m_center, m_span }; }
    void setcoordoffset(const zx::LocationCoordinate2D& offset) { m_coordinateOffset = offset; }
    void setcoord(const zx::LocationCoordinate2D& center)
    {
        m_center = center;
        m_coordinateOffset = {};
    }
    const zx::LocationCoordinate2D& coordinate_offset() const { return m_coordinateOffset; }

    // 0 satellite; radar: 2 for the Japanese radar (codes starting with "j"), else 1.
    int getRadarType() const;

    int itemType() const { return m_itemType; }
    const std::vector<zx::LocationCoordinate2D>& points() const { return m_points; }
    const std::string& m_pstrURL() const { return m_pstrURL_; }
    const Text& m_sClass() const { return m_sClass_; }
    const std::string& annotationID() const { return m_annotationID; }
    int zlevel() const { return m_zlevel; }
    void setZlevel(int level) { m_zlevel = level; }

private:
    std::vector<zx::LocationCoordinate2D> m_points;
    zx::CoordinateSpan m_span;
    zx::LocationCoordinate2D m_center;
    zx::LocationCoordinate2D m_coordinateOffset { 0, 0 };
    std::string m_annotationID;
    std::string m_pstrURL_;
    Text m_sClass_;
    int m_zlevel { -1 };
    zx::MapRect m_boundingMapRect;
    int m_itemType { 0 };
};
