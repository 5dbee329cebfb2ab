/*
 * Turns a stream of device fixes into a position for the delegate. startUpdates() starts the
 * device and a 3 s timer; an accurate fix stops both and is delivered, while a less accurate one
 * is only remembered for updateTimer() to use. deliver() starts the reverse geocoding before it
 * hands over the position. Coordinates of 0, 0 stand for nothing remembered.
 */
#include "locations/LocationGetter.h"

#include "platform/base/Clock.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"

#include <cmath>

LocationGetter::~LocationGetter()
{
    // The geocoder's and the timer's callbacks hold this, so both must be stopped before the
    // object goes.
    if (m_pgeoCoder)
        m_pgeoCoder->cancelGeocode();
    m_pgeoCoder.reset();
    if (m_locationManager) {
        m_locationManager->setDelegate(nullptr);
        m_locationManager->stopUpdatingLocation();
    }
    invalidateTimer();
}

bool LocationGetter::isTimerRunning() const
{
    return m_pTimer && m_pTimer->isValid();
}

void LocationGetter::invalidateTimer()
{
    if (m_pTimer)
        m_pTimer->invalidate();
    m_pTimer.reset();
}

void LocationGetter::startUpdates()
{
    didUpdate = false;
    if (!m_locationManager)
        m_locationManager = std::make_unique<zx::LocationManager>();
    m_locationManager->setDelegate(this);
    m_locationManager->setDesiredAccuracy(zx::kLocationAccuracyNearestTenMeters);
    m_locationManager->requestAlwaysAuthorization();
    m_locationManager->startUpdatingLocation();
    m_dLat = 0;
    m_dLon = 0;
    invalidateTimer();
    m_pTimer = zx::Timer::scheduled(kTimeLimit, false, [this] { updateTimer(); });
}

void LocationGetter::stopUpdates()
{
    invalidateTimer();
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
}

void LocationGetter::locationManagerDidUpdateToLocation(
    zx::LocationManager&, const zx::Location& fix, const std::optional<zx::Location>&)
{
    if (zx::Application::shared().applicationState() != zx::ApplicationState::Active)
        return;
    // The difference is taken without its sign, so a fix 5 s or more ahead of the clock is dropped
    // too.
    if (fix.timestamp() <= 0 || std::fabs(fix.timestamp() - zx::Clock::timeNow()) >= kMaximumAge)
        return;
    double accuracy = fix.horizontalAccuracy();
    if (accuracy >= 0 && accuracy <= zx::kLocationAccuracyHundredMeters) {
        if (didUpdate)
            return;
        didUpdate = true;
        invalidateTimer();
        if (m_locationManager)
            m_locationManager->stopUpdatingLocation();
        deliver(fix);
        return;
    }
    // A fix of 150 m, or one with a negative accuracy, ends up here; the newest replaces the one
    // before.
    m_dLat = fix.coordinate().latitude;
    m_dLon = fix.coordinate().longitude;
}

void LocationGetter::updateTimer()
{
    invalidateTimer();
    // A remembered position within 0.0001 of 0, 0 counts as none: the updates
    // go on without a limit.
    if (std::fabs(m_dLat) < 0.0001 && std::fabs(m_dLon) < 0.0001)
        return;
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
    // The position carries accuracy 0 and the present time, not those of the remembered fix.
    deliver(zx::Location({ m_dLat, m_dLon }, 0, 0, 0, zx::Clock::timeNow()));
}

void LocationGetter::deliver(const zx::Location& location)
{
    if (!m_delegate)
        return;
    reverseGeocode(location);
    m_delegate->newPhysicalLocation(location);
}

void LocationGetter::reverseGeocode(const zx::Location& location)
{
    if (!m_pgeoCoder)
        m_pgeoCoder = std::make_unique<zx::Geocoder>();
    m_pgeoCoder->reverseGeocodeLocation(
        location, [this](const std::vector<zx::Placemark>& placemarks, const std::optional<zx::LocationError>& error) {
            // The delegate is read when the answer comes, so one that was cleared meanwhile is not
            // called. An empty list without an error is not reported.
            if (!m_delegate)
                return;
            if (error) {
                m_delegate->reverseGeocoderEvent(std::nullopt);
                return;
            }
            if (!placemarks.empty())
                m_delegate->reverseGeocoderEvent(placemarks.front());
        });
}

void LocationGetter::locationManagerDidFailWithError(zx::LocationManager&, const zx::LocationError& error)
{
    // An error stops neither the updates nor the timer, so a later fix can still be delivered.
    if (m_delegate)
        m_delegate->gpsError(error.description);
}
