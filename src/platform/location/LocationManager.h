#pragma once

#include "platform/location/Location.h"
#include "platform/location/LocationError.h"
#include "platform/location/LocationManagerDelegate.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zx {

enum class ActivityType {
    Other = 1,
    AutomotiveNavigation = 2,
    Fitness = 3,
    OtherNavigation = 4,
    Airborne = 5,
};

// Delivers the device's position to a delegate on the main thread. Positions
// come from the process's location source (LocationServices); without one,
// location services are reported as disabled and a start answers a Denied
// error. Create, use and destroy a manager on the main thread.
class LocationManager {
public:
    LocationManager();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    static bool locationServicesEnabled();
    static AuthorizationStatus authorizationStatus();
    static bool significantLocationChangeMonitoringAvailable();
    // A significant change is a move of at least this many metres.
    static constexpr double kSignificantChangeDistance = 500.0;

    // The delegate is not owned.
    LocationManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(LocationManagerDelegate* delegate) { m_delegate = delegate; }

    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double metres);
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    ActivityType activityType() const { return m_activityType; }
    void setActivityType(ActivityType type) { m_activityType = type; }
    bool pausesLocationUpdatesAutomatically() const { return m_pausesAutomatically; }
    void setPausesLocationUpdatesAutomatically(bool pauses) { m_pausesAutomatically = pauses; }
    bool allowsBackgroundLocationUpdates() const { return m_allowsBackground; }
    void setAllowsBackgroundLocationUpdates(bool allows) { m_allowsBackground = allows; }

    // Ask the user for permission; the answer arrives later through
    // locationManagerDidChangeAuthorizationStatus. Nothing happens once the
    // status is decided or while location services are disabled.
    void requestAlwaysAuthorization();
    void requestWhenInUseAuthorization();

    void startUpdatingLocation();
    void stopUpdatingLocation();
    void startMonitoringSignificantLocationChanges();
    void stopMonitoringSignificantLocationChanges();
    bool isUpdatingLocation() const { return m_updating; }
    bool isMonitoringSignificantLocationChanges() const { return m_monitoring; }
    bool isActive() const { return m_updating || m_monitoring; }

    // The most recent fix delivered to this manager.
    const std::optional<Location>& location() const { return m_location; }
    // The fix before the ones being delivered right now (for the delegate's
    // single-fix callback).
    const std::optional<Location>& locationBeforeUpdate() const { return m_locationBeforeUpdate; }

private:
    friend class LocationServices;
    void start(bool& flag);
    void stop(bool& flag);
    void receiveLocations(const std::vector<Location>& locations);
    void receiveError(const LocationError& error);
    void receiveAuthorizationChange(AuthorizationStatus status);
    bool passesFilter(const Location& fix) const;

    std::uint64_t m_serial { 0 };
    LocationManagerDelegate* m_delegate { nullptr };
    double m_desiredAccuracy { kLocationAccuracyBest };
    double m_distanceFilter { kDistanceFilterNone };
    ActivityType m_activityType { ActivityType::Other };
    bool m_pausesAutomatically { true };
    bool m_allowsBackground { false };
    bool m_updating { false };
    bool m_monitoring { false };
    std::optional<Location> m_location;
    std::optional<Location> m_locationBeforeUpdate;
};

} // namespace zx
