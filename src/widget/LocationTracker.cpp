/*
 * Gathers location fixes during a timed window and publishes the most accurate to the group store,
 * the status listener and the geocoder. Both the manager's fixes and the start call reach the
 * overload taking a list pointer, which screens what it gets and then opens a window if no timer
 * is set. The first good fix of a window goes out at once; the timer later publishes the best one
 * and stops updates. A tracker must be held by a shared_ptr before it starts, because the timer
 * and geocoder closures use shared_from_this().
 */
#include "widget/LocationTracker.h"

#include "widget/ILocationStatus.h"

#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/NoDestructor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/Timer.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex& managerLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<zx::LocationManager>& managerSlot()
{
    static zx::NoDestructor<std::unique_ptr<zx::LocationManager>> slot;
    return *slot;
}

// Shared by all trackers and also raised by the start call's null list, so it counts passes, not
// fixes.
int g_locationUpdateCounter = 0;

} // namespace

std::shared_ptr<LocationTracker> LocationTracker::create()
{
    return std::make_shared<LocationTracker>();
}

LocationTracker::LocationTracker()
    : m_shareModel(&LocationShareModel::sharedModel())
{
    // A new tracker starts its own collection; what an earlier one gathered goes.
    m_shareModel->setMyLocationArray(LocationShareModel::FixList {});
    m_shareModel->setOwner(this);
}

LocationTracker::~LocationTracker()
{
    dropGeocoder();
    m_pGeocodedLocation_.reset();
    // A tracker kept alive by a late geocoding answer must not end the
    // collection of the tracker that replaced it.
    if (m_shareModel->owner() != this)
        return;
    m_shareModel->setOwner(nullptr);
    m_shareModel->setMyLocationArray(std::nullopt);
    if (auto timer = m_shareModel->timer()) {
        timer->invalidate();
        m_shareModel->setTimer(nullptr);
    }
}

zx::LocationManager& LocationTracker::sharedLocationManager()
{
    // The lock covers both the check and the creation, so two first callers cannot build two
    // managers. It does not cover later use of the returned reference.
    std::lock_guard guard(managerLock());
    auto& slot = managerSlot();
    if (!slot) {
        slot = std::make_unique<zx::LocationManager>();
        slot->requestAlwaysAuthorization();
        slot->setDesiredAccuracy(zx::kLocationAccuracyHundredMeters);
    }
    return *slot;
}

// Lets a caller ask without creating the manager, which would also request authorization.
bool LocationTracker::hasSharedLocationManager()
{
    std::lock_guard guard(managerLock());
    return managerSlot() != nullptr;
}

int LocationTracker::locationUpdateCounter()
{
    return g_locationUpdateCounter;
}

// ---- Start, stop, errors

void LocationTracker::startLocationTracking()
{
    if (m_pLocationStatus_)
        m_pLocationStatus_->started();
    // A refusal here or below reaches the listener as started() then failed(), without stopped();
    // no window opens and updates are not requested.
    if (!zx::LocationManager::locationServicesEnabled()) {
        if (m_pLocationStatus_)
            m_pLocationStatus_->failed(kServicesDisabledText);
        return;
    }
    auto status = zx::LocationManager::authorizationStatus();
    if (status == zx::AuthorizationStatus::Restricted || status == zx::AuthorizationStatus::Denied) {
        if (m_pLocationStatus_)
            m_pLocationStatus_->failed(kAuthorizationFailedText);
        return;
    }
    auto& manager = sharedLocationManager();
    // The delegate is set before updates start, so the first fix has a receiver.
    manager.setDelegate(this);
    manager.setDesiredAccuracy(zx::kLocationAccuracyNearestTenMeters);
    manager.setDistanceFilter(zx::kDistanceFilterNone);
    manager.startUpdatingLocation();
    // Opens the window even when no fix ever arrives.
    locationManager(manager, nullptr);
}

void LocationTracker::stopLocationTracking()
{
    // Stopping by hand ends the window without publishing what the list holds, and a pending place
    // lookup is cancelled.
    dropGeocoder();
    if (auto timer = m_shareModel->timer()) {
        timer->invalidate();
        m_shareModel->setTimer(nullptr);
    }
    auto& manager = sharedLocationManager();
    manager.setDelegate(nullptr);
    manager.stopUpdatingLocation();
    if (m_pLocationStatus_)
        m_pLocationStatus_->stopped();
}

void LocationTracker::dropGeocoder()
{
    if (!m_pgeoCoder)
        return;
    m_pgeoCoder->cancelGeocode();
    m_pgeoCoder.reset();
}

void LocationTracker::locationManager(zx::LocationManager&, const zx::LocationError& error)
{
    // An error is only reported: updates and the open window go on, so fixes already collected can
    // still be published when the timer fires.
    if (m_pLocationStatus_)
        m_pLocationStatus_->failed(error.description);
}

void LocationTracker::locationManagerDidFailWithError(zx::LocationManager& manager, const zx::LocationError& error)
{
    locationManager(manager, error);
}

void LocationTracker::locationManagerDidUpdateLocations(
    zx::LocationManager& manager, const std::vector<zx::Location>& locations)
{
    locationManager(manager, &locations);
}

// ---- The collection window

void LocationTracker::locationManager(zx::LocationManager&, const std::vector<zx::Location>* locations)
{
    ++g_locationUpdateCounter;
    if (locations) {
        for (const auto& fix : *locations)
            screen(fix);
    }
    openWindowIfNeeded();
}

void LocationTracker::screen(const zx::Location& fix)
{
    // A past fix has a negative age. Truncation drops the fraction, so -4.7 counts as 4, and the
    // absolute value also rejects timestamps too far in the future.
    double age = fix.timestamp() - zx::Clock::timeNow();
    if (std::abs(static_cast<long long>(std::trunc(age))) >= kStaleSeconds) {
        if (m_pLocationStatus_)
            m_pLocationStatus_->updated(zx::format(" -(%d)-- warning: wrong age: %f", g_locationUpdateCounter, age));
        return;
    }
    double accuracy = fix.horizontalAccuracy();
    // Zero and negative radii fail, while a radius exactly at the hundred-metre limit passes.
    int accurate = accuracy > 0 && accuracy <= zx::kLocationAccuracyHundredMeters ? 1 : 0;
    const auto& coordinate = fix.coordinate();
    // Only the exact pair 0, 0 counts as unplaced; a fix on the equator with a nonzero longitude
    // passes.
    int placed = coordinate.latitude != 0 || coordinate.longitude != 0 ? 1 : 0;
    if (!accurate || !placed) {
        if (m_pLocationStatus_)
            m_pLocationStatus_->updated(zx::format(
                " -(%d)-- BAD location test: acc:%d (%f) zer:%d", g_locationUpdateCounter, accurate, accuracy, placed));
        return;
    }
    if (m_pLocationStatus_)
        m_pLocationStatus_->updated(zx::format(
            "  (%d) GOOD location test: acc:%d(%f) zer:%d", g_locationUpdateCounter, accurate, accuracy, placed));
    m_myLastLocation = coordinate;
    m_myLastLocationAccuracy = accuracy;
    auto& list = m_shareModel->myLocationArray();
    if (!list)
        list = LocationShareModel::FixList {};
    // The fix must be in the list before the fast publish below, which picks its best from there.
    list->push_back({ static_cast<float>(coordinate.latitude), static_cast<float>(coordinate.longitude),
        static_cast<float>(accuracy), fix.timestamp() });
    if (!m_shareModel->blFastLocationProcessed()) {
        m_shareModel->setBlFastLocationProcessed(true);
        prepareLocationToServer(true);
    }
}

void LocationTracker::openWindowIfNeeded()
{
    // A set timer means a window is open. Later fixes do not extend it, so its length runs from
    // the pass that opened it.
    if (m_shareModel->timer())
        return;
    // Rearms the fast path, so the next good fix is published without waiting for the timer.
    m_shareModel->setBlFastLocationProcessed(false);
    // The timer keeps its tracker until it has fired or is invalidated.
    auto self = shared_from_this();
    m_shareModel->setTimer(
        zx::Timer::scheduled(kWindowSeconds, false, [self] { self->stopLocationDelayBy10Seconds(); }));
}

void LocationTracker::stopLocationDelayBy10Seconds()
{
    auto timer = m_shareModel->timer();
    // A timer that fires more than kLateWindowSeconds after its due time closes the window without
    // publishing. The due time is read before the timer is invalidated.
    bool publish = !timer || zx::Clock::timeNow() - timer->fireDate() <= kLateWindowSeconds;
    if (timer)
        timer->invalidate();
    // With the slot empty, the next pass through openWindowIfNeeded() can open a new window.
    m_shareModel->setTimer(nullptr);
    auto& manager = sharedLocationManager();
    manager.setDelegate(nullptr);
    manager.stopUpdatingLocation();
    if (publish)
        prepareLocationToServer(false);
    if (m_pLocationStatus_)
        m_pLocationStatus_->stopped();
}

// ---- Publishing

void LocationTracker::prepareLocationToServer(bool fast)
{
    // Picks the record with the smallest accuracy radius: of 50, 20 and 20 the third is taken,
    // since the comparison lets an equal value replace the earlier one.
    LocationFixRecord best;
    bool empty = true;
    if (const auto& list = m_shareModel->myLocationArray()) {
        for (const auto& record : *list) {
            // Among equal accuracies the later fix wins.
            if (empty || record.accuracy <= best.accuracy)
                best = record;
            empty = false;
        }
    }
    // Stops the closing run from repeating a best the fast run already sent. Exact comparison
    // works for it because both sides are the same floats widened to double. The time is not
    // compared, so a newer fix with equal position and accuracy counts as unchanged.
    bool unchanged = double(best.latitude) == m_myLastBestLocation.latitude
        && double(best.longitude) == m_myLastBestLocation.longitude
        && double(best.accuracy) == m_myLastBestLocationAccuracy;
    if (!unchanged) {
        if (!empty) {
            m_myLocation = m_myLastBestLocation = { double(best.latitude), double(best.longitude) };
            m_myLocationAccuracy = m_myLastBestLocationAccuracy = double(best.accuracy);
            m_locationTime = best.time;
            publish(fast);
        } else {
            // With no records, the last fix that passed screening stands in; if that equals
            // kNoFix, nothing is published.
            m_myLocation = m_myLastBestLocation = m_myLastLocation;
            m_myLocationAccuracy = m_myLastBestLocationAccuracy = m_myLastLocationAccuracy;
            if (!(m_myLocation == kNoFix))
                publish(fast);
        }
    }
    // A fast run leaves the list alone, so its fix still competes with later ones when the window
    // closes.
    if (!fast) {
        m_shareModel->setMyLocationArray(std::nullopt);
        m_shareModel->setMyLocationArray(LocationShareModel::FixList {});
    }
}

void LocationTracker::publish(bool fast)
{
    // Without a group store the listener and the geocoder are still served. The casts keep stored
    // values at float precision even when the position came from the unnarrowed last fix.
    if (auto store = cfgService::sharedGroup()) {
        store->setReal(LocationFixRecord::kLatitudeKey, double(static_cast<float>(m_myLocation.latitude)));
        store->setReal(LocationFixRecord::kLongitudeKey, double(static_cast<float>(m_myLocation.longitude)));
        store->setReal(LocationFixRecord::kAccuracyKey, double(static_cast<float>(m_myLocationAccuracy)));
        store->setReal(LocationFixRecord::kTimeKey, m_locationTime);
        store->synchronize();
    }
    if (m_pLocationStatus_)
        m_pLocationStatus_->succeeded(statusText(fast));
    reverseGeocode(m_myLocation);
}

std::string LocationTracker::statusText(bool fast) const
{
    return zx::format("%@ %d (%f):(%f) Acc:(%f) time(%f)", std::string(fast ? "Fast" : "Norm"), g_locationUpdateCounter,
        m_myLocation.latitude, m_myLocation.longitude, m_myLocationAccuracy, m_locationTime);
}

void LocationTracker::reverseGeocode(const Coordinate& coordinate)
{
    // One geocoder serves successive publishes until dropGeocoder() discards it.
    if (!m_pgeoCoder)
        m_pgeoCoder = std::make_unique<zx::Geocoder>();
    m_pGeocodedLocation_ = zx::Location(coordinate, 0.0, 0.0, 0.0, zx::Clock::timeNow());
    // A request keeps its tracker until its answer has been handed on.
    auto self = shared_from_this();
    m_pgeoCoder->reverseGeocodeLocation(*m_pGeocodedLocation_,
        [self](const std::vector<zx::Placemark>& placemarks, const std::optional<zx::LocationError>& error) {
            // The listener is read when the answer arrives, not when the request is made, so one
            // detached in between is not called.
            auto* status = self->m_pLocationStatus_;
            if (!status)
                return;
            if (error) {
                status->reverseGeocoderEvent(std::nullopt);
                return;
            }
            // An answer with neither error nor placemarks is passed over silently; otherwise only
            // the first placemark is handed on.
            if (!placemarks.empty())
                status->reverseGeocoderEvent(placemarks.front());
        });
}
