#pragma once

#include "locations/LocationGetterDelegate.h"

#include "platform/foundation/WeakPtrFactory.h"
#include "platform/location/Geocoder.h"
#include "platform/location/LocationManager.h"

#include <memory>
#include <optional>
#include <vector>

// Both accuracies of every fix the background monitor hands over, so that the
// main screen can tell such a fix from a foreground one.
inline constexpr double kBackgroundFixAccuracy = 9540717.0;

// Keeps the follow-me position up to date while the program is not in the
// foreground, through significant-change monitoring: from each batch of fixes
// it takes the best recent one and hands it to the application delegate (when
// that delegate hears positions, LocationGetterDelegate) with the marker
// accuracies and a reverse geocoding. One per program; main thread.
class LocationManager : public zx::LocationManagerDelegate {
public:
    // One fix that passed the filter, kept in single precision as it is sent on.
    struct Candidate {
        float latitude { 0 };
        float longitude { 0 };
        float theAccuracy { 0 };
        float speed { 0 };
        float speedcalc { 0 };
        double time { 0 };
    };
    // What the hand-over reads of the current position; a record without a
    // position hands nothing over.
    struct Record {
        std::optional<float> latitude;
        std::optional<float> longitude;
        float theAccuracy { 0 };
        float speed { 0 };
        float speedcalc { 0 };
        double time { 0 };
        bool afterResume { false };
    };

    static constexpr double kCandidateMaximumAge = 30.0;
    static constexpr double kCandidateAccuracyLimit = 5000.0;

    static LocationManager& sharedManager();

    LocationManager() = default;
    ~LocationManager() override;
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    void startMonitoringLocation();
    void restartMonitoringLocation();
    void addLocationToPList(bool afterResume);
    void addResumeLocationToPList();
    void postDictionary(const std::optional<Record>& record);
    void sendBackgroundLocationToServer(const Record& record);
    void reverseGeocode(const zx::Location& location, LocationGetterDelegate* delegate);

    // Metres per second between two fixes; -1 when their times are equal.
    static float speedTravelledBetweenLocations(const zx::Location& from, const zx::Location& to);

    void locationManagerDidUpdateLocations(
        zx::LocationManager& manager, const std::vector<zx::Location>& locations) override;
    void locationManagerDidFailWithError(zx::LocationManager&, const zx::LocationError&) override { }

    bool afterResume() const { return m_afterResume; }
    void setAfterResume(bool afterResume) { m_afterResume = afterResume; }
    zx::LocationCoordinate2D myLocation() const { return m_myLocation; }
    void setMyLocation(zx::LocationCoordinate2D location) { m_myLocation = location; }
    double myLocationAccuracy() const { return m_myLocationAccuracy; }
    double myLocationTime() const { return m_myLocationTime; }
    void setMyLocationTime(double time) { m_myLocationTime = time; }
    double myLocationSpeed() const { return m_myLocationSpeed; }
    double myLocationSpeedCalc() const { return m_myLocationSpeedCalc; }
    zx::LocationManager* anotherLocationManager() const { return m_anotherLocationManager.get(); }

    // Who hears this monitor's hand-over: the one named here (the program's
    // position relay, which drives the shared monitor, or a test's), else the
    // application delegate when it hears positions itself. Not owned; name
    // nullptr before it goes. A new target drops the place lookups still
    // running for the old one.
    LocationGetterDelegate* handOverTarget() const;
    void setHandOverTarget(LocationGetterDelegate* target);

private:
    LocationGetterDelegate* m_handOverTarget { nullptr };
    std::unique_ptr<zx::LocationManager> m_anotherLocationManager;
    zx::LocationCoordinate2D m_myLocation { 0, 0 };
    double m_myLocationAccuracy { 0 };
    double m_myLocationTime { 0 };
    double m_myLocationSpeed { 0 };
    double m_myLocationSpeedCalc { 0 };
    bool m_afterResume { false };
    std::unique_ptr<zx::Geocoder> m_pgeoCoder;
    // Hand-overs still queued when the monitor goes find it gone. Last, so
    // that its handles are empty before the rest of the monitor goes.
    zx::WeakPtrFactory<LocationManager> m_weakFactory { this };
};
