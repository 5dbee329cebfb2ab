/*
 * Connects one manager's settings and delegate to the shared LocationServices, with which it
 * registers for its whole lifetime. Starting or stopping flips one of two flags and notifies the
 * services, unless a start is refused, in which case an error is posted to the main loop. Incoming
 * batches are filtered against the last accepted fix before the delegate hears of them.
 */
#include "platform/location/LocationManager.h"

#include "platform/location/LocationServices.h"

#include "platform/runtime/RunLoop.h"

namespace zx {

void LocationManagerDelegate::locationManagerDidUpdateLocations(
    LocationManager& manager, const std::vector<Location>& locations)
{
    // By now location() already holds the newest fix of this batch, so the predecessor of the
    // first one has to come from the saved value.
    std::optional<Location> previous = manager.locationBeforeUpdate();
    for (const auto& fix : locations) {
        locationManagerDidUpdateToLocation(manager, fix, previous);
        previous = fix;
    }
}

LocationManager::LocationManager()
{
    LocationServices::shared().addManager(this);
}

LocationManager::~LocationManager()
{
    LocationServices::shared().removeManager(this);
}

bool LocationManager::locationServicesEnabled()
{
    return LocationServices::shared().servicesEnabled();
}

AuthorizationStatus LocationManager::authorizationStatus()
{
    return LocationServices::shared().authorizationStatus();
}

bool LocationManager::significantLocationChangeMonitoringAvailable()
{
    return locationServicesEnabled();
}

void LocationManager::setDesiredAccuracy(double metres)
{
    m_desiredAccuracy = metres;
}

void LocationManager::requestAlwaysAuthorization()
{
    LocationServices::shared().requestAuthorization(AuthorizationStatus::AuthorizedAlways);
}

void LocationManager::requestWhenInUseAuthorization()
{
    LocationServices::shared().requestAuthorization(AuthorizationStatus::AuthorizedWhenInUse);
}

void LocationManager::startUpdatingLocation()
{
    start(m_updating);
}

void LocationManager::stopUpdatingLocation()
{
    stop(m_updating);
}

void LocationManager::startMonitoringSignificantLocationChanges()
{
    start(m_monitoring);
}

void LocationManager::stopMonitoringSignificantLocationChanges()
{
    stop(m_monitoring);
}

void LocationManager::start(bool& flag)
{
    // The flag is set before the checks because the posted refusal tests isActive(), and it stays
    // set when the start is refused. NotDetermined is no refusal and goes on to managerChanged().
    flag = true;
    auto& services = LocationServices::shared();
    AuthorizationStatus status = services.authorizationStatus();
    std::optional<LocationError> refusal;
    if (!services.servicesEnabled())
        refusal = LocationError { LocationErrorCode::Denied, "Location services are not available on this computer" };
    else if (status == AuthorizationStatus::Denied || status == AuthorizationStatus::Restricted)
        refusal = LocationError { LocationErrorCode::Denied, "The use of the location was refused" };
    if (refusal) {
        // Told later, like every other answer, and only to a manager that is still there.
        RunLoop::main().post([this, serial = m_serial, error = *refusal] {
            auto& services = LocationServices::shared();
            // Registration is tested first, since reading m_serial of a destroyed manager would be
            // invalid. The serial then tells this manager from a later one created at the same
            // address, and isActive() drops the error after a stop.
            if (services.isRegistered(this) && m_serial == serial && isActive())
                receiveError(error);
        });
        return;
    }
    services.managerChanged();
}

void LocationManager::stop(bool& flag)
{
    if (!flag)
        return;
    flag = false;
    LocationServices::shared().managerChanged();
}

bool LocationManager::passesFilter(const Location& fix) const
{
    // With nothing to measure from, the first fix passes whatever the filter.
    if (!m_location)
        return true;
    double moved = fix.distanceFromLocation(*m_location);
    // When both modes are on, the distance filter decides and the 500 m threshold is not
    // consulted.
    if (m_updating)
        return m_distanceFilter <= 0 || moved >= m_distanceFilter;
    return moved >= kSignificantChangeDistance;
}

void LocationManager::receiveLocations(const std::vector<Location>& locations)
{
    std::vector<Location> accepted;
    std::optional<Location> before = m_location;
    for (const auto& fix : locations) {
        if (!passesFilter(fix))
            continue;
        accepted.push_back(fix);
        // Later fixes in the batch are measured from this one. Rejected fixes leave the reference
        // alone, so small steps add up until they pass.
        m_location = fix;
    }
    if (accepted.empty())
        return;
    // Stored before the delegate is called, because the default batch callback reads it.
    m_locationBeforeUpdate = before;
    if (m_delegate)
        m_delegate->locationManagerDidUpdateLocations(*this, accepted);
}

void LocationManager::receiveError(const LocationError& error)
{
    if (m_delegate)
        m_delegate->locationManagerDidFailWithError(*this, error);
}

void LocationManager::receiveAuthorizationChange(AuthorizationStatus status)
{
    if (m_delegate)
        m_delegate->locationManagerDidChangeAuthorizationStatus(*this, status);
}

} // namespace zx
