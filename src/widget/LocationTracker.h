#pragma once

#include "widget/LocationShareModel.h"

#include "platform/location/Geocoder.h"
#include "platform/location/LocationCoordinate2D.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationManagerDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ILocationStatus;

// Fixes the device's position for a widget that shows the follow-me location:
// drives the process's one location manager, screens the fixes of a 10 second
// window, passes the first good one on at once and the most accurate one at
// the end, publishing each in the app-group store for every widget, and asks
// for the place's name. Main thread only.
//
// The owner's order: create; setM_pLocationStatus(receiver);
// startLocationTracking(); later stopLocationTracking();
// setM_pLocationStatus(nullptr); release.
class LocationTracker : public zx::LocationManagerDelegate, public std::enable_shared_from_this<LocationTracker> {
public:
    using Coordinate = zx::LocationCoordinate2D;

    static constexpr double kWindowSeconds = 10.0;
    // A window timer this late fired in another activity: its window is dropped.
    static constexpr double kLateWindowSeconds = 20.0;
    // A fix this many whole seconds away from now is stale.
    static constexpr int kStaleSeconds = 6;
    static constexpr const char* kServicesDisabledText = "************** locationServicesEnabled false";
    static constexpr const char* kAuthorizationFailedText = "************** authorizationStatus failed";

    static std::shared_ptr<LocationTracker> create();
    LocationTracker();
    ~LocationTracker() override;
    LocationTracker(const LocationTracker&) = delete;
    LocationTracker& operator=(const LocationTracker&) = delete;

    // The process's one manager, made on first use (asking for permission).
    static zx::LocationManager& sharedLocationManager();
    static bool hasSharedLocationManager();
    // Location-update callbacks of this process so far.
    static int locationUpdateCounter();

    void startLocationTracking();
    void stopLocationTracking();

    // Screens a delivery (none: only opens the window) and closes the window.
    void locationManager(zx::LocationManager& manager, const std::vector<zx::Location>* locations);
    void stopLocationDelayBy10Seconds();
    void locationManager(zx::LocationManager& manager, const zx::LocationError& error);

    // Publishes the window's best fix (fast: the window goes on).
    void prepareLocationToServer(bool fast);
    void reverseGeocode(const Coordinate& coordinate);

    // ---- Properties ---------------------------------------------------------------------
    Coordinate myLastLocation() const { return m_myLastLocation; }
    void setMyLastLocation(const Coordinate& value) { m_myLastLocation = value; }
    double myLastLocationAccuracy() const { return m_myLastLocationAccuracy; }
    void setMyLastLocationAccuracy(double value) { m_myLastLocationAccuracy = value; }
    Coordinate myLastBestLocation() const { return m_myLastBestLocation; }
    void setMyLastBestLocation(const Coordinate& value) { m_myLastBestLocation = value; }
    double myLastBestLocationAccuracy() const { return m_myLastBestLocationAccuracy; }
    void setMyLastBestLocationAccuracy(double value) { m_myLastBestLocationAccuracy = value; }
    LocationShareModel& shareModel() const { return *m_shareModel; }
    Coordinate myLocation() const { return m_myLocation; }
    void setMyLocation(const Coordinate& value) { m_myLocation = value; }
    double myLocationAccuracy() const { return m_myLocationAccuracy; }
    void setMyLocationAccuracy(double value) { m_myLocationAccuracy = value; }
    double locationTime() const { return m_locationTime; }
    void setLocationTime(double value) { m_locationTime = value; }
    ILocationStatus* m_pLocationStatus() const { return m_pLocationStatus_; }
    void setM_pLocationStatus(ILocationStatus* status) { m_pLocationStatus_ = status; }
    const std::optional<zx::Location>& m_pGeocodedLocation() const { return m_pGeocodedLocation_; }
    bool hasGeocoder() const { return m_pgeoCoder != nullptr; }

    // zx::LocationManagerDelegate
    void locationManagerDidUpdateLocations(
        zx::LocationManager& manager, const std::vector<zx::Location>& locations) override;
    void locationManagerDidFailWithError(zx::LocationManager& manager, const zx::LocationError& error) override;

private:
    static constexpr Coordinate kNoFix { -1.0, -1.0 };

    void screen(const zx::Location& fix);
    void openWindowIfNeeded();
    void publish(bool fast);
    void dropGeocoder();
    std::string statusText(bool fast) const;

    std::unique_ptr<zx::Geocoder> m_pgeoCoder;
    std::optional<zx::Location> m_pGeocodedLocation_;
    ILocationStatus* m_pLocationStatus_ { nullptr };
    LocationShareModel* m_shareModel { nullptr };
    Coordinate m_myLastLocation { kNoFix };
    double m_myLastLocationAccuracy { -1.0 };
    Coordinate m_myLastBestLocation { kNoFix };
    double m_myLastBestLocationAccuracy { -1.0 };
    Coordinate m_myLocation { 0.0, 0.0 };
    double m_myLocationAccuracy { 0.0 };
    double m_locationTime { 0.0 };
};
