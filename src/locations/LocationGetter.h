#pragma once

#include "locations/LocationGetterDelegate.h"

#include "platform/location/Geocoder.h"
#include "platform/location/LocationManager.h"

#include <memory>

namespace zx {
class Timer;
}

// Finds the device's position for the follow-me location while the program is
// in the foreground: one fix per start, accurate to 100 m and under 5 s old;
// after 3 s a fresh but less accurate fix is taken instead when there was one.
// Each delivered fix is then reverse-geocoded for the delegate. Main thread.
class LocationGetter : public zx::LocationManagerDelegate {
public:
    static constexpr double kTimeLimit = 3.0;
    static constexpr double kMaximumAge = 5.0;

    LocationGetter() = default;
    ~LocationGetter() override;
    LocationGetter(const LocationGetter&) = delete;
    LocationGetter& operator=(const LocationGetter&) = delete;

    void startUpdates();
    void stopUpdates();
    void updateTimer();
    void reverseGeocode(const zx::Location& location);

    void locationManagerDidUpdateToLocation(
        zx::LocationManager& manager, const zx::Location& newLocation, const std::optional<zx::Location>&) override;
    void locationManagerDidFailWithError(zx::LocationManager& manager, const zx::LocationError& error) override;

    // Not owned.
    LocationGetterDelegate* delegate() const { return m_delegate; }
    void setDelegate(LocationGetterDelegate* delegate) { m_delegate = delegate; }
    zx::LocationManager* locationManager() const { return m_locationManager.get(); }
    bool isTimerRunning() const;

private:
    void deliver(const zx::Location& location);
    void invalidateTimer();

    std::unique_ptr<zx::LocationManager> m_locationManager;
    LocationGetterDelegate* m_delegate { nullptr };
    std::shared_ptr<zx::Timer> m_pTimer;
    double m_dLat { 0 };
    double m_dLon { 0 };
    bool didUpdate { false };
    std::unique_ptr<zx::Geocoder> m_pgeoCoder;
};
