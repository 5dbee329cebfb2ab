/*
 * Stores the position and reports changes to the observers in the order they were added, because
 * ids grow and the map is sorted by them.
 */
#include "platform/map/UserLocation.h"

namespace zx {

void UserLocation::setLocation(std::optional<Location> location)
{
    std::optional<Location> old = std::move(m_location);
    m_location = std::move(location);
    // A copy, so that an observer may remove itself.
    auto observers = m_observers;
    // An observer removed during this round may still be called in it.
    for (auto& [id, observer] : observers)
        observer(m_location, old);
}

UserLocation::ObserverId UserLocation::addLocationObserver(LocationObserver observer)
{
    ObserverId id = m_nextObserver++;
    m_observers[id] = std::move(observer);
    return id;
}

void UserLocation::removeLocationObserver(ObserverId id)
{
    m_observers.erase(id);
}

} // namespace zx
