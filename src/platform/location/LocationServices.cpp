/*
 * Connects one position source to the registered managers and keeps the program's authorisation
 * status. Removing a manager, a manager's own change, a new status and a new source all lead to
 * updateSource(), which starts or stops the source. Reports from a running source are posted to
 * the main loop with a generation number, and the deliver functions drop those whose number is out
 * of date. m_mutex guards the shared state; it is recursive because updateSource() calls
 * activeManagers() while holding it. Managers receive positions, errors and status changes after
 * the delivering function has released the lock.
 */
#include "platform/location/LocationServices.h"

#include "platform/location/FixedLocationSource.h"
#include "platform/location/GeoClueLocationSource.h"
#include "platform/location/LocationManager.h"
#include "platform/location/ReverseGeocodingProvider.h"

#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <string_view>

namespace zx {

LocationServices& LocationServices::shared()
{
    static NoDestructor<LocationServices> services;
    return *services;
}

void LocationServices::chooseDefaultSourceLocked()
{
    if (m_sourceChosen)
        return;
    // Set before the search, so finding no source also counts as a choice and the environment is
    // not asked again.
    m_sourceChosen = true;
    m_source = defaultSource();
    logDebug("position source %s", m_source ? m_source->name().c_str() : "none");
}

bool LocationServices::geoClueAllowed()
{
    const char* pin = std::getenv("ZEPHYRIX_GEOCLUE");
    return !pin || std::string_view(pin) != "0";
}

std::shared_ptr<LocationSource> LocationServices::defaultSource()
{
    if (auto fixed = FixedLocationSource::fromEnvironment())
        return fixed;
    if (geoClueAllowed() && GeoClueLocationSource::isOffered())
        return std::make_shared<GeoClueLocationSource>();
    return nullptr;
}

std::optional<Location> LocationServices::waitForLocation(double timeout)
{
    auto current = source();
    if (!current || !current->isAvailable())
        return std::nullopt;
    // The sink may be called from the source's own thread, after this call
    // gave up waiting but before stop() returned: it holds its state itself.
    struct Wait {
        std::mutex lock;
        std::condition_variable changed;
        std::optional<Location> fix;
        bool over { false };
    };
    auto wait = std::make_shared<Wait>();
    auto finish = [wait](std::optional<Location> fix) {
        {
            // The first report wins: an error that follows a fix, or the reverse, finds over set
            // and changes nothing.
            std::lock_guard guard(wait->lock);
            if (wait->over)
                return;
            wait->over = true;
            wait->fix = std::move(fix);
        }
        wait->changed.notify_all();
    };
    LocationSource::Sink sink;
    sink.locations = [finish](std::vector<Location> locations) {
        if (!locations.empty())
            finish(locations.back());
    };
    sink.error = [finish](LocationError) { finish(std::nullopt); };
    sink.accessDenied = [finish] { finish(std::nullopt); };
    current->start({}, std::move(sink));
    std::optional<Location> fix;
    {
        std::unique_lock guard(wait->lock);
        // The predicate covers a source that reports inside start(): over is then already true and
        // the wait ends at once. A negative timeout counts as 0.
        wait->changed.wait_for(
            guard, std::chrono::duration<double>(std::max(0.0, timeout)), [&] { return wait->over; });
        wait->over = true;
        fix = wait->fix;
    }
    // Called with the wait's lock released: a stop() that waits for a sink call in progress would
    // otherwise deadlock with finish().
    current->stop();
    return fix;
}

std::shared_ptr<LocationSource> LocationServices::source()
{
    std::lock_guard lock(m_mutex);
    chooseDefaultSourceLocked();
    return m_source;
}

void LocationServices::setSource(std::shared_ptr<LocationSource> source)
{
    {
        std::lock_guard lock(m_mutex);
        m_sourceChosen = true;
        m_source = std::move(source);
        // m_runningSource still holds the old source, so that one is stopped. The field is cleared
        // too, which lets updateSource() start the new source even if it is the same object.
        stopSourceLocked();
    }
    updateSource();
}

void LocationServices::useFixedPosition(const LocationCoordinate2D& coordinate, double accuracy)
{
    setSource(std::make_shared<FixedLocationSource>(coordinate, accuracy));
}

bool LocationServices::servicesEnabled()
{
    auto current = source();
    return current && current->isAvailable();
}

AuthorizationStatus LocationServices::authorizationStatus() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

void LocationServices::setAuthorizationAnswer(AuthorizationStatus answer)
{
    std::lock_guard lock(m_mutex);
    // Read when the posted answer runs, so a change here still affects a request already waiting.
    m_answer = answer;
}

void LocationServices::setAuthorizationStatus(AuthorizationStatus status)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_status == status)
            return;
        m_status = status;
    }
    // On the main thread managers hear of the change before the source is started or stopped; from
    // another thread the notice is queued and updateSource() does not wait for it.
    if (RunLoop::isMainThread())
        notifyAuthorization(status);
    else
        RunLoop::main().post([this, status] { notifyAuthorization(status); });
    updateSource();
}

std::shared_ptr<ReverseGeocodingProvider> LocationServices::reverseGeocodingProvider() const
{
    std::lock_guard lock(m_mutex);
    return m_geocodingProvider;
}

void LocationServices::setReverseGeocodingProvider(std::shared_ptr<ReverseGeocodingProvider> provider)
{
    std::lock_guard lock(m_mutex);
    m_geocodingProvider = std::move(provider);
}

void LocationServices::resetForTesting(std::shared_ptr<LocationSource> source)
{
    std::lock_guard lock(m_mutex);
    // Raises the generation, so reports still queued from the old source are dropped. m_generation
    // is not set back to 0, as old numbers could then match again. Registered managers stay in the
    // list.
    stopSourceLocked();
    m_source = std::move(source);
    m_sourceChosen = true;
    m_status = AuthorizationStatus::NotDetermined;
    m_answer = AuthorizationStatus::AuthorizedAlways;
    m_requestPending = false;
    m_geocodingProvider.reset();
}

void LocationServices::addManager(LocationManager* manager)
{
    static std::uint64_t nextSerial = 1;
    std::lock_guard lock(m_mutex);
    // Serials are handed out under m_mutex, so no two managers share one. The list owns nothing: a
    // manager must be removed before it is destroyed.
    manager->m_serial = nextSerial++;
    m_managers.push_back(manager);
}

void LocationServices::removeManager(LocationManager* manager)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_managers, manager);
    }
    updateSource();
}

// Compares addresses without touching the object, so it can be asked about a manager that may
// already be gone.
bool LocationServices::isRegistered(LocationManager* manager) const
{
    std::lock_guard lock(m_mutex);
    return std::find(m_managers.begin(), m_managers.end(), manager) != m_managers.end();
}

std::vector<LocationManager*> LocationServices::activeManagers() const
{
    std::lock_guard lock(m_mutex);
    std::vector<LocationManager*> active;
    std::copy_if(m_managers.begin(), m_managers.end(), std::back_inserter(active),
        [](LocationManager* manager) { return manager->isActive(); });
    return active;
}

void LocationServices::requestAuthorization(AuthorizationStatus wanted)
{
    if (!servicesEnabled())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_status != AuthorizationStatus::NotDetermined || m_requestPending)
            return;
        m_requestPending = true;
    }
    // The answer comes later, as a user's answer to a prompt would.
    RunLoop::main().post([this, wanted] {
        AuthorizationStatus answer;
        {
            std::lock_guard lock(m_mutex);
            // resetForTesting() clears the flag, so a request queued before a reset ends here.
            if (!m_requestPending)
                return;
            m_requestPending = false;
            if (m_status != AuthorizationStatus::NotDetermined)
                return;
            answer = m_answer;
        }
        // Grants no more than was asked: AuthorizedAlways becomes AuthorizedWhenInUse for a
        // when-in-use request. Other answers pass unchanged.
        if (wanted == AuthorizationStatus::AuthorizedWhenInUse && answer == AuthorizationStatus::AuthorizedAlways)
            answer = AuthorizationStatus::AuthorizedWhenInUse;
        setAuthorizationStatus(answer);
    });
}

void LocationServices::managerChanged()
{
    updateSource();
}

void LocationServices::updateSource()
{
    bool enabled = servicesEnabled();
    std::lock_guard lock(m_mutex);
    auto active = activeManagers();
    bool wanted = enabled && isAuthorized(m_status) && !active.empty();
    if (!wanted) {
        stopSourceLocked();
        return;
    }
    // A source that is already running is left alone, so its request stays the one computed when
    // it started.
    if (m_runningSource == m_source)
        return;
    stopSourceLocked();
    LocationSource::Request request;
    request.desiredAccuracy = kLocationAccuracyThreeKilometers;
    // The smallest value wins: managers asking for 100 and 10 give a request of 10.
    for (auto* manager : active)
        request.desiredAccuracy = std::min(request.desiredAccuracy, manager->desiredAccuracy());
    // If m_generation was 4, stopSourceLocked() made it 5 and the sinks below capture 6. The next
    // stop makes it 7, so a batch tagged 6 that is still queued is dropped.
    std::uint64_t generation = ++m_generation;
    m_runningSource = m_source;
    LocationSource::Sink sink;
    sink.locations = [this, generation](std::vector<Location> locations) {
        RunLoop::main().post(
            [this, generation, locations = std::move(locations)] { deliverLocations(generation, locations); });
    };
    sink.error = [this, generation](LocationError error) {
        RunLoop::main().post([this, generation, error = std::move(error)] { deliverError(generation, error); });
    };
    sink.accessDenied
        = [this, generation] { RunLoop::main().post([this, generation] { deliverAccessDenied(generation); }); };
    m_runningSource->start(request, std::move(sink));
}

void LocationServices::stopSourceLocked()
{
    ++m_generation;
    // The move empties m_runningSource before stop() is called, so the source is stopped once per
    // start.
    if (auto running = std::move(m_runningSource))
        running->stop();
}

void LocationServices::deliverLocations(std::uint64_t generation, const std::vector<Location>& locations)
{
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation || locations.empty())
            return;
    }
    for (auto* manager : activeManagers()) {
        // activeManagers() returned a copy, and an earlier manager's callback may have removed or
        // stopped this one. Registration is tested first because the pointer must not be used
        // after removal.
        if (isRegistered(manager) && manager->isActive())
            manager->receiveLocations(locations);
    }
}

void LocationServices::deliverError(std::uint64_t generation, const LocationError& error)
{
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation)
            return;
    }
    for (auto* manager : activeManagers()) {
        if (isRegistered(manager) && manager->isActive())
            manager->receiveError(error);
    }
}

void LocationServices::deliverAccessDenied(std::uint64_t generation)
{
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation)
            return;
    }
    setAuthorizationStatus(AuthorizationStatus::Denied);
}

void LocationServices::notifyAuthorization(AuthorizationStatus status)
{
    std::vector<LocationManager*> managers;
    {
        std::lock_guard lock(m_mutex);
        managers = m_managers;
    }
    bool refused = status == AuthorizationStatus::Denied || status == AuthorizationStatus::Restricted;
    for (auto* manager : managers) {
        if (!isRegistered(manager))
            continue;
        // Noted before the callback, since the manager may stop itself on hearing the status and
        // would then miss the error. Registration is checked again because the callback may also
        // remove it.
        bool wasActive = manager->isActive();
        manager->receiveAuthorizationChange(status);
        if (refused && wasActive && isRegistered(manager))
            manager->receiveError({ LocationErrorCode::Denied, "The use of the location was refused" });
    }
}

} // namespace zx
