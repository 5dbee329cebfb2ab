/*
 * Turns batches of significant-change fixes into single positions for a hand-over target. The
 * platform monitor calls locationManagerDidUpdateLocations, which settles on one fix in the
 * m_myLocation members; addLocationToPList copies them into a Record, postDictionary decides
 * whether it goes out, and sendBackgroundLocationToServer queues it on the main loop under a
 * background task. That queued step starts the place-name lookup and gives the target the
 * position. The m_myLocation members outlive a batch, since the next computed speed is measured
 * from them.
 */
#include "locations/LocationManager.h"

#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/base/NoDestructor.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <memory>

LocationManager& LocationManager::sharedManager()
{
    static zx::NoDestructor<LocationManager> manager;
    return *manager;
}

LocationManager::~LocationManager()
{
    // Hand-overs still queued now see a null monitor and just end their background task.
    m_weakFactory.invalidate();
    if (m_pgeoCoder)
        m_pgeoCoder->cancelGeocode();
    if (m_anotherLocationManager) {
        // The delegate is cleared before stopping, so the platform monitor cannot call back into
        // an object being destroyed.
        m_anotherLocationManager->setDelegate(nullptr);
        m_anotherLocationManager->stopMonitoringSignificantLocationChanges();
    }
}

LocationGetterDelegate* LocationManager::handOverTarget() const
{
    if (m_handOverTarget)
        return m_handOverTarget;
    // The cast gives nullptr when the application delegate does not hear positions, so callers
    // have to check the result.
    return dynamic_cast<LocationGetterDelegate*>(zx::Application::shared().delegate().get());
}

void LocationManager::setHandOverTarget(LocationGetterDelegate* target)
{
    // Naming the same target again must not drop its running lookups.
    if (m_handOverTarget == target)
        return;
    m_handOverTarget = target;
    // Their answers would go to a target that may be gone.
    m_pgeoCoder.reset();
}

void LocationManager::startMonitoringLocation()
{
    // A repeated call replaces the platform monitor; the old one is stopped before the assignment
    // below destroys it.
    if (m_anotherLocationManager)
        m_anotherLocationManager->stopMonitoringSignificantLocationChanges();
    m_anotherLocationManager = std::make_unique<zx::LocationManager>();
    m_anotherLocationManager->setDelegate(this);
    m_anotherLocationManager->setDesiredAccuracy(zx::kLocationAccuracyKilometer);
    m_anotherLocationManager->setActivityType(zx::ActivityType::OtherNavigation);
    m_anotherLocationManager->setPausesLocationUpdatesAutomatically(true);
    if (zx::LocationManager::authorizationStatus() == zx::AuthorizationStatus::NotDetermined)
        m_anotherLocationManager->requestAlwaysAuthorization();
    m_anotherLocationManager->startMonitoringSignificantLocationChanges();
}

void LocationManager::restartMonitoringLocation()
{
    // Does nothing until startMonitoringLocation has created the monitor; the delegate and
    // settings made there are kept.
    if (!m_anotherLocationManager)
        return;
    m_anotherLocationManager->stopMonitoringSignificantLocationChanges();
    m_anotherLocationManager->requestAlwaysAuthorization();
    m_anotherLocationManager->startMonitoringSignificantLocationChanges();
}

float LocationManager::speedTravelledBetweenLocations(const zx::Location& from, const zx::Location& to)
{
    double seconds = to.timestamp() - from.timestamp();
    // Guards the division. Otherwise 500 m in 25 s gives 20, and a `to` older than `from` gives a
    // negative speed.
    if (seconds == 0)
        return -1;
    return static_cast<float>(from.distanceFromLocation(to) / seconds);
}

void LocationManager::locationManagerDidUpdateLocations(
    zx::LocationManager&, const std::vector<zx::Location>& locations)
{
    std::vector<Candidate> candidates;
    double now = zx::Clock::timeNow();
    for (auto& fix : locations) {
        // The reported speed stands in until an earlier position is known; the zero defaults of
        // the members count as none.
        double speedCalc = fix.speed();
        if (std::fabs(m_myLocation.latitude) > 0.00001 && std::fabs(m_myLocation.longitude) > 0.00001
            && m_myLocationTime > 0.00001) {
            zx::Location previous(m_myLocation, 0, 0, 0, 0, 0, m_myLocationTime);
            speedCalc = speedTravelledBetweenLocations(previous, fix);
        }
        // Stored before the filter, so the next fix in the batch is measured from this one even if
        // it is rejected, and after the loop the members hold the batch's last fix.
        m_myLocation = fix.coordinate();
        m_myLocationAccuracy = fix.horizontalAccuracy();
        m_myLocationTime = fix.timestamp();
        m_myLocationSpeed = fix.speed();

        // The age limit is inclusive and the accuracy limit is not: a fix 30 s old with accuracy
        // 4999 passes, while one 31 s old or with accuracy 5000 does not.
        bool recent = now - fix.timestamp() <= kCandidateMaximumAge;
        bool accurate = fix.horizontalAccuracy() > 0 && fix.horizontalAccuracy() < kCandidateAccuracyLimit;
        bool placed = fix.coordinate().latitude != 0 || fix.coordinate().longitude != 0;
        if (recent && accurate && placed)
            candidates.push_back(Candidate { static_cast<float>(fix.coordinate().latitude),
                static_cast<float>(fix.coordinate().longitude), static_cast<float>(fix.horizontalAccuracy()),
                static_cast<float>(fix.speed()), static_cast<float>(speedCalc), fix.timestamp() });
    }
    // Without a candidate the batch's last fix is handed over, unless it is no
    // position at all: an invalid fix (no accuracy) or one at exactly 0,0
    // would move the follow-me place to the middle of the ocean.
    if (candidates.empty()) {
        bool invalid = m_myLocationAccuracy <= 0;
        bool nowhere = m_myLocation.latitude == 0 && m_myLocation.longitude == 0;
        if (invalid || nowhere)
            return;
    } else {
        const Candidate* best = &candidates.front();
        for (auto& candidate : candidates) {
            // A smaller value is better, and on a tie the later fix wins: of 65, 10 and 10 the
            // third is taken.
            if (candidate.theAccuracy <= best->theAccuracy)
                best = &candidate;
        }
        // The chosen fix replaces the last one, so the next batch's first speed is measured from
        // here.
        m_myLocation = { best->latitude, best->longitude };
        m_myLocationTime = best->time;
        m_myLocationAccuracy = best->theAccuracy;
        m_myLocationSpeed = best->speed;
        m_myLocationSpeedCalc = best->speedcalc;
    }
    addLocationToPList(m_afterResume);
}

void LocationManager::addLocationToPList(bool afterResume)
{
    Record record;
    record.latitude = static_cast<float>(m_myLocation.latitude);
    record.longitude = static_cast<float>(m_myLocation.longitude);
    record.theAccuracy = static_cast<float>(m_myLocationAccuracy);
    record.speed = static_cast<float>(m_myLocationSpeed);
    record.speedcalc = static_cast<float>(m_myLocationSpeedCalc);
    record.time = m_myLocationTime;
    record.afterResume = afterResume;
    postDictionary(record);
}

void LocationManager::addResumeLocationToPList()
{
    // Latitude and longitude stay unset, so the queued step finds no target and merely ends its
    // background task.
    Record record;
    record.afterResume = true;
    postDictionary(record);
}

void LocationManager::postDictionary(const std::optional<Record>& record)
{
    if (!record)
        return;
    // In the foreground the getter owns the position, unless the last known one
    // still waits for its place name.
    if (zx::Application::shared().applicationState() == zx::ApplicationState::Active
        && cfgService::sharedCfgService()->getLastKnownLocationRequiresGeocoding() != 1)
        return;
    sendBackgroundLocationToServer(*record);
}

void LocationManager::sendBackgroundLocationToServer(const Record& record)
{
    auto& application = zx::Application::shared();
    // Shared because the expiry handler is built before beginBackgroundTask has returned the
    // identifier it must end.
    auto task = std::make_shared<zx::BackgroundTaskIdentifier>(zx::kInvalidBackgroundTask);
    *task = application.beginBackgroundTask("location hand-over",
        [task] { zx::RunLoop::main().post([task] { zx::Application::shared().endBackgroundTask(*task); }); });
    auto end = [task] { zx::Application::shared().endBackgroundTask(*task); };
    // Handed over in a later turn of the main loop, where the monitor lives;
    // the background task ends also when the monitor has gone meanwhile.
    zx::postReply(zx::kUnowned, [monitor = m_weakFactory.weak(), record, end] {
        // The optionals are tested for presence, not value, so a latitude of 0 still counts. The
        // target is looked up now, not when the record was queued, so a change in between takes
        // effect.
        auto* target = monitor && record.latitude && record.longitude ? monitor->handOverTarget() : nullptr;
        if (target) {
            // A reported speed of zero or less gives way to the computed one: -1 with a speedcalc
            // of 12 hands over 12.
            double speed = record.speed > 0 ? record.speed : record.speedcalc;
            // Stamped with the time of the hand-over, not with record.time.
            zx::Location location({ *record.latitude, *record.longitude }, 0, kBackgroundFixAccuracy,
                kBackgroundFixAccuracy, 0, speed, zx::Clock::timeNow());
            monitor->reverseGeocode(location, target);
            target->newPhysicalLocation(location);
        }
        end();
    });
}

void LocationManager::reverseGeocode(const zx::Location& location, LocationGetterDelegate* delegate)
{
    if (!m_pgeoCoder)
        m_pgeoCoder = std::make_unique<zx::Geocoder>();
    // The delegate is captured as a bare pointer, so it must live until the answer comes or until
    // setHandOverTarget drops the geocoder.
    m_pgeoCoder->reverseGeocodeLocation(location,
        [delegate](const std::vector<zx::Placemark>& placemarks, const std::optional<zx::LocationError>& error) {
            if (error) {
                delegate->reverseGeocoderEvent(std::nullopt);
                return;
            }
            // An empty list without an error tells the delegate nothing, unlike an error, which it
            // hears as an empty event.
            if (!placemarks.empty())
                delegate->reverseGeocoderEvent(placemarks.front());
        });
}
