#pragma once

#include "platform/location/LocationCoordinate2D.h"

namespace zx {

// Web-Mercator map points: the world projected onto a square of
// kMapWorldSize x kMapWorldSize points, x growing east from the 180th meridian
// and y growing south from about 85.05 degrees north.
inline constexpr double kMapWorldSize = 268435456.0; // 2^28

struct MapPoint {
    double x { 0 };
    double y { 0 };
    bool operator==(const MapPoint&) const = default;
};

struct MapSize {
    double width { 0 };
    double height { 0 };
    bool operator==(const MapSize&) const = default;
};

struct MapRect {
    MapPoint origin;
    MapSize size;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return size.width; }
    double height() const { return size.height; }

    // The null rect (infinite origin) stands for "no area", e.g. the
    // intersection of two disjoint rects; it is not the same as an empty rect.
    bool isNull() const;
    bool isEmpty() const;
    bool containsPoint(const MapPoint& point) const;
    bool containsRect(const MapRect& other) const;
    bool intersectsRect(const MapRect& other) const;
    MapRect unionWith(const MapRect& other) const;
    MapRect intersectionWith(const MapRect& other) const;
    MapRect insetBy(double dx, double dy) const;
    MapRect offsetBy(double dx, double dy) const;

    // Whether the rect reaches past the east edge of the world (across the
    // 180th meridian), and that overhang moved back by one world width so it
    // can be drawn at the west edge; the null rect when there is none.
    bool spans180thMeridian() const;
    MapRect remainder() const;

    bool operator==(const MapRect&) const = default;
};

inline MapRect mapRectMake(double x, double y, double width, double height)
{
    return { { x, y }, { width, height } };
}
MapRect mapRectNull();
MapRect mapRectWorld();

MapPoint mapPointForCoordinate(const LocationCoordinate2D& coordinate);
LocationCoordinate2D coordinateForMapPoint(const MapPoint& point);

// Great-circle metres between the coordinates of two map points.
double metersBetweenMapPoints(const MapPoint& a, const MapPoint& b);
// How many map points one metre covers at a latitude, and the inverse.
double mapPointsPerMeterAtLatitude(double latitude);
double metersPerMapPointAtLatitude(double latitude);

// A map area in degrees: a centre and the latitude and longitude extents.
struct CoordinateSpan {
    double latitudeDelta { 0 };
    double longitudeDelta { 0 };
    bool operator==(const CoordinateSpan&) const = default;
};

struct CoordinateRegion {
    LocationCoordinate2D center;
    CoordinateSpan span;
    bool operator==(const CoordinateRegion&) const = default;
};

inline CoordinateRegion coordinateRegionMake(const LocationCoordinate2D& center, const CoordinateSpan& span)
{
    return { center, span };
}
// A region of the given extents in metres around a centre.
CoordinateRegion coordinateRegionMakeWithDistance(
    const LocationCoordinate2D& center, double latitudinalMeters, double longitudinalMeters);
CoordinateRegion coordinateRegionForMapRect(const MapRect& rect);
MapRect mapRectForCoordinateRegion(const CoordinateRegion& region);

} // namespace zx
