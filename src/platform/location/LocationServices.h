#pragma once

#include "platform/location/LocationError.h"
#include "platform/location/LocationSource.h"

#include "platform/base/NoDestructor.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zx {

class LocationManager;
class ReverseGeocodingProvider;

// The process's location services: which source positions come from, the
// program's authorisation, and the managers that want positions. The source
// runs while at least one authorised manager updates or monitors.
//
// The source is chosen on first use: a fixed position from ZEPHYRIX_POSITION
// ("lat,lon" or "lat,lon,accuracy"), else the desktop's GeoClue service when
// the system bus offers it, else none: services are then disabled. A position
// set on purpose wins over whatever the desktop would say. ZEPHYRIX_GEOCLUE=0
// keeps GeoClue out of the choice (tests pin the source with it, and so can a
// user whose GeoClue asks for a permission agent that never answers).
class LocationServices {
public:
    static LocationServices& shared();

    // Whether the default choice may ask GeoClue (ZEPHYRIX_GEOCLUE is not "0").
    static bool geoClueAllowed();
    // The source the environment calls for now, as chosen on first use.
    static std::shared_ptr<LocationSource> defaultSource();
    // For programs that run no main loop (a console mode): starts the source
    // on this thread, waits at most `timeout` seconds for its first fix and
    // stops it. None without a source, after an error or when time ran out.
    // Call it while no manager is active: it drives the source itself.
    std::optional<Location> waitForLocation(double timeout);

    std::shared_ptr<LocationSource> source();
    // Replaces the source (nullptr: none). Running managers move to the new one.
    void setSource(std::shared_ptr<LocationSource> source);
    // A position the user entered in the settings, used instead of any other source.
    void useFixedPosition(const LocationCoordinate2D& coordinate, double accuracy = kLocationAccuracyNearestTenMeters);

    bool servicesEnabled();
    AuthorizationStatus authorizationStatus() const;
    // A desktop has no permission prompt: whoever configured a source agreed
    // to its use, so a request is answered with this (default: always).
    // Tests set Denied or Restricted to see a refusal.
    void setAuthorizationAnswer(AuthorizationStatus answer);
    // Sets the status at once and tells every manager's delegate (main thread).
    void setAuthorizationStatus(AuthorizationStatus status);

    // Reverse geocoding; with no provider every request answers an error.
    std::shared_ptr<ReverseGeocodingProvider> reverseGeocodingProvider() const;
    void setReverseGeocodingProvider(std::shared_ptr<ReverseGeocodingProvider> provider);

    // Back to a fresh process with the given source (tests).
    void resetForTesting(std::shared_ptr<LocationSource> source = nullptr);

private:
    friend class LocationManager;
    friend class NoDestructor<LocationServices>;
    LocationServices() = default;
    void chooseDefaultSourceLocked();
    void addManager(LocationManager* manager);
    void removeManager(LocationManager* manager);
    void requestAuthorization(AuthorizationStatus wanted);
    void managerChanged();
    void updateSource();
    void stopSourceLocked();
    void deliverLocations(std::uint64_t generation, const std::vector<Location>& locations);
    void deliverError(std::uint64_t generation, const LocationError& error);
    void deliverAccessDenied(std::uint64_t generation);
    void notifyAuthorization(AuthorizationStatus status);
    std::vector<LocationManager*> activeManagers() const;
    bool isRegistered(LocationManager* manager) const;

    mutable std::recursive_mutex m_mutex;
    bool m_sourceChosen { false };
    std::shared_ptr<LocationSource> m_source;
    std::shared_ptr<LocationSource> m_runningSource;
    std::uint64_t m_generation { 0 };
    AuthorizationStatus m_status { AuthorizationStatus::NotDetermined };
    AuthorizationStatus m_answer { AuthorizationStatus::AuthorizedAlways };
    bool m_requestPending { false };
    std::vector<LocationManager*> m_managers;
    std::shared_ptr<ReverseGeocodingProvider> m_geocodingProvider;
};

} // namespace zx
