#pragma once

#include "app/PositionSources.h"

#include "locations/LocationGetterDelegate.h"

#include "platform/location/Location.h"
#include "platform/location/LocationError.h"
#include "platform/location/Placemark.h"

#include <functional>
#include <memory>
#include <optional>

class LocationGetter;

// Where the position events of the desktop's sources go: the application
// delegate's newPhysicalLocation, gpsError and reverseGeocoderEvent. Every
// call arrives on the main thread.
struct PositionEvents {
    std::function<void(const zx::Location&)> newPhysicalLocation;
    std::function<void(const zx::LocationError&)> gpsError;
    std::function<void(const std::optional<zx::Placemark>&)> reverseGeocoderEvent;
};

// Hands the getter's and the monitor's reports on to the events. A source
// that cannot say why it has no position reports LocationUnknown.
class PositionEventRelay final : public LocationGetterDelegate {
public:
    explicit PositionEventRelay(PositionEvents events);
    void newPhysicalLocation(const zx::Location& location) override;
    void gpsError(const std::string& text) override;
    void reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark) override;

private:
    PositionEvents m_events;
};

// The foreground getter of the locations subsystem over the process's
// location source (LocationServices: ZEPHYRIX_POSITION, else GeoClue, else
// none, when every start answers an error).
class DesktopPositionGetter final : public IForegroundPositionGetter {
public:
    explicit DesktopPositionGetter(std::shared_ptr<PositionEventRelay> relay);
    ~DesktopPositionGetter() override;
    void startUpdates() override;
    void stopUpdates() override;
    LocationGetter& getter() { return *m_getter; }

private:
    std::shared_ptr<PositionEventRelay> m_relay;
    std::unique_ptr<LocationGetter> m_getter;
};

// The locations subsystem's one background monitor, handing its fixes over
// to the relay while this object lives.
class DesktopPositionMonitor final : public IBackgroundPositionMonitor {
public:
    explicit DesktopPositionMonitor(std::shared_ptr<PositionEventRelay> relay);
    ~DesktopPositionMonitor() override;
    void setAfterResume(bool afterResume) override;
    void startMonitoringLocation() override;
    void restartMonitoringLocation() override;

private:
    std::shared_ptr<PositionEventRelay> m_relay;
};

// Both sources of the application delegate, reporting to the same events.
struct DesktopPositionSources {
    std::shared_ptr<IForegroundPositionGetter> getter;
    std::shared_ptr<IBackgroundPositionMonitor> monitor;
    static DesktopPositionSources make(PositionEvents events);
};

// For a program without a main loop (the console mode): the position the
// process's source gives within `timeout` seconds, or none.
std::optional<zx::Location> waitForDesktopPosition(double timeout);
