/*
 * Gives a map one interface for reading the place and texts of whatever it shows, and a plain
 * implementation that stores them. A subclass must supply the coordinate, while the texts default
 * to empty.
 */
#pragma once

#include <platform/location/LocationCoordinate2D.h>

#include <string>

namespace zx {

// Something placed on a map at a coordinate.
class MapAnnotation {
public:
    // Virtual, so that an annotation can be deleted through a MapAnnotation pointer.
    virtual ~MapAnnotation() = default;
    virtual LocationCoordinate2D coordinate() const = 0;
    virtual std::string title() const { return {}; }
    virtual std::string subtitle() const { return {}; }
};

// An annotation that only holds its values.
class PointAnnotation : public MapAnnotation {
public:
    PointAnnotation() = default;
    explicit PointAnnotation(const LocationCoordinate2D& coordinate, std::string title = {}, std::string subtitle = {})
        : m_coordinate(coordinate)
        , m_title(std::move(title))
        , m_subtitle(std::move(subtitle))
    { }

    LocationCoordinate2D coordinate() const override { return m_coordinate; }
    // Only replaces the stored value and tells nobody; code that has already read the coordinate
    // keeps the old one until it asks again.
    void setCoordinate(const LocationCoordinate2D& coordinate) { m_coordinate = coordinate; }
    std::string title() const override { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    std::string subtitle() const override { return m_subtitle; }
    void setSubtitle(std::string subtitle) { m_subtitle = std::move(subtitle); }

private:
    LocationCoordinate2D m_coordinate;
    std::string m_title;
    std::string m_subtitle;
};

} // namespace zx
