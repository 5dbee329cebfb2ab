/*
 * Represents the device as a map annotation whose coordinate comes from the stored location.
 * Setting the location calls the observers, while setting the title or the updating flag does not.
 * Adding an observer returns the id that is needed to remove it.
 */
#pragma once

#include "platform/map/MapAnnotation.h"

#include <platform/location/Location.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace zx {

// The device's position as the map shows it. Observers hear every change of
// "location", with the new and the old value.
class UserLocation : public MapAnnotation {
public:
    using ObserverId = std::uint64_t;
    using LocationObserver
        = std::function<void(const std::optional<Location>& newLocation, const std::optional<Location>& oldLocation)>;

    LocationCoordinate2D coordinate() const override
    {
        // Without a location this is the invalid constant, so callers must check the coordinate
        // before using it.
        return m_location ? m_location->coordinate() : kLocationCoordinate2DInvalid;
    }
    std::string title() const override { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::optional<Location>& location() const { return m_location; }
    void setLocation(std::optional<Location> location);
    bool isUpdating() const { return m_updating; }
    void setUpdating(bool updating) { m_updating = updating; }

    ObserverId addLocationObserver(LocationObserver observer);
    void removeLocationObserver(ObserverId id);

private:
    std::optional<Location> m_location;
    std::string m_title { "Current Location" };
    bool m_updating { false };
    std::map<ObserverId, LocationObserver> m_observers;
    // Counts up and does not reuse ids, so an old id cannot remove a newer observer.
    ObserverId m_nextObserver { 1 };
};

} // namespace zx
