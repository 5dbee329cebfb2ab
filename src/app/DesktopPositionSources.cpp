/*
 * Carries position reports from the locations code to the caller's PositionEvents.
 * DesktopPositionSources::make builds one relay and shares it between a getter and a monitor,
 * which register it as a raw pointer when built and withdraw it when destroyed. Start, stop and
 * restart requests pass straight through to LocationGetter or the shared LocationManager.
 * waitForDesktopPosition uses no relay and asks LocationServices directly.
 */
#include "app/DesktopPositionSources.h"

#include "locations/LocationGetter.h"
#include "locations/LocationManager.h"

#include "platform/location/LocationServices.h"

PositionEventRelay::PositionEventRelay(PositionEvents events)
    : m_events(std::move(events))
{ }

void PositionEventRelay::newPhysicalLocation(const zx::Location& location)
{
    // Calling an empty std::function throws, so an event left unset, as in make({}), is dropped
    // here.
    if (m_events.newPhysicalLocation)
        m_events.newPhysicalLocation(location);
}

void PositionEventRelay::gpsError(const std::string& text)
{
    if (m_events.gpsError)
        m_events.gpsError({ zx::LocationErrorCode::LocationUnknown, text });
}

void PositionEventRelay::reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark)
{
    if (m_events.reverseGeocoderEvent)
        m_events.reverseGeocoderEvent(placemark);
}

DesktopPositionGetter::DesktopPositionGetter(std::shared_ptr<PositionEventRelay> relay)
    : m_relay(std::move(relay))
    , m_getter(std::make_unique<LocationGetter>())
{
    m_getter->setDelegate(m_relay.get());
}

DesktopPositionGetter::~DesktopPositionGetter()
{
    // The getter was given only a raw pointer, so it is cleared while m_relay still holds the
    // relay.
    m_getter->setDelegate(nullptr);
}

void DesktopPositionGetter::startUpdates()
{
    m_getter->startUpdates();
}

void DesktopPositionGetter::stopUpdates()
{
    m_getter->stopUpdates();
}

DesktopPositionMonitor::DesktopPositionMonitor(std::shared_ptr<PositionEventRelay> relay)
    : m_relay(std::move(relay))
{
    LocationManager::sharedManager().setHandOverTarget(m_relay.get());
}

DesktopPositionMonitor::~DesktopPositionMonitor()
{
    auto& monitor = LocationManager::sharedManager();
    // The manager is shared by the process. If a newer monitor has already registered its own
    // relay, that one must stay, so only this object's relay is withdrawn.
    if (monitor.handOverTarget() == m_relay.get())
        monitor.setHandOverTarget(nullptr);
}

void DesktopPositionMonitor::setAfterResume(bool afterResume)
{
    LocationManager::sharedManager().setAfterResume(afterResume);
}

void DesktopPositionMonitor::startMonitoringLocation()
{
    LocationManager::sharedManager().startMonitoringLocation();
}

void DesktopPositionMonitor::restartMonitoringLocation()
{
    LocationManager::sharedManager().restartMonitoringLocation();
}

DesktopPositionSources DesktopPositionSources::make(PositionEvents events)
{
    // Both sources co-own the relay, so it lasts until the later of them is gone.
    auto relay = std::make_shared<PositionEventRelay>(std::move(events));
    return { std::make_shared<DesktopPositionGetter>(relay), std::make_shared<DesktopPositionMonitor>(relay) };
}

std::optional<zx::Location> waitForDesktopPosition(double timeout)
{
    return zx::LocationServices::shared().waitForLocation(timeout);
}
