#pragma once

#include "platform/map/MapAnnotation.h"

// The saved location's mark on the radar map page: a thin ring that pulses
// when it is placed. The map mode records which layer placed it (0 radar,
// satellite or alerts; 1 the point layers).
class LocationPointAnnotation : public zx::MapAnnotation {
public:
    // A coordinate the settings store refuses places the point at (0, 0).
    explicit LocationPointAnnotation(const zx::LocationCoordinate2D& coordinate);

    zx::LocationCoordinate2D coordinate() const override { return m_coordinate; }
    void setCoordinate(const zx::LocationCoordinate2D& coordinate);
    // The location's name, which a reader hears for the ring.
    std::string title() const override { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    double m_dLat() const { return m_dLat_; }
    double m_dLon() const { return m_dLon_; }
    int m_mapMode() const { return m_mapMode_; }
    void setM_mapMode(int mode) { m_mapMode_ = mode; }

private:
    zx::LocationCoordinate2D m_coordinate;
    std::string m_title;
    double m_dLat_ { 0 };
    double m_dLon_ { 0 };
    int m_mapMode_ { 0 };
};
