#pragma once

#include "MapAnnotation.h"

#include <platform/location/Location.h>

#include <optional>

namespace zx {

// The device's position as the map shows it.
class UserLocation : public MapAnnotation {
public:
    LocationCoordinate2D coordinate() const override
    {
        return m_location ? m_location->coordinate() : kLocationCoordinate2DInvalid;
    }
    std::string title() const override { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::optional<Location>& location() const { return m_location; }
    void setLocation(const Location& location) { m_location = location; }
    bool isUpdating() const { return m_updating; }
    void setUpdating(bool updating) { m_updating = updating; }

private:
    std::optional<Location> m_location;
    std::string m_title { "Current Location" };
    bool m_updating { false };
};

} // namespace zx
