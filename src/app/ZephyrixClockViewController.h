#pragma once

#include "app/ILocationServicesClient.h"

#include "platform/location/Location.h"
#include "platform/location/LocationError.h"
#include "platform/location/Placemark.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class clockHostController;

// Who asks the main screen for a reload: the application delegate's reloads
// download only when the stored feed has expired.
enum class ReloadSender { User, Timer, Application };

// The main weather screen: the shown location in one of four modes (0 clock,
// 1 days, 2 earthquake map, 3 radar). The application delegate, the root
// container and the side menu talk to it through the operations below; each
// is virtual so that their tests can put a recording screen in its place.
//
// For now it shows the forecast clock of the shown location in every mode.
class ZephyrixClockViewController : public zx::ViewController {
public:
    using Text = std::optional<std::string>;
    static constexpr const char* kLayoutName = "ZephyrixClockViewController";

    ZephyrixClockViewController();
    ~ZephyrixClockViewController() override;

    // ---- Modes
    int weatherMode() const { return m_weatherMode; }
    int weatherSubMode() const { return m_weatherSubMode; }
    virtual void setWeatherMode(int mode);
    virtual void setWeatherMode(int mode, int subMode);

    // ---- Locations chosen from outside (notifications, routes, search results)
    virtual void setRemoteLocation(const Text& code);
    virtual void setRemoteAlertLocation(const Text& code, const Text& title);
    virtual void selectedLocationRemote(const Text& code);
    virtual void displayWidgetCfg(int source);

    // ---- Reloads, timers, life cycle
    virtual void tapReload(ReloadSender sender);
    virtual void tapReloadEx(ReloadSender sender, bool preferFastReload);
    virtual void stopTimer(bool stop);
    virtual void stopReloadTimer();
    virtual void stopLocationUpdateTimer();
    virtual void onThemeTimer();
    virtual void didBecomeActive();
    virtual void releaseMemory(int reason);
    // Lays the screen out again for a new window size.
    virtual void didRotate();

    // ---- Positions
    virtual void newPhysicalLocation(const zx::Location& location);
    virtual void gpsError(const zx::LocationError& error);
    virtual void reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark);
    ILocationServicesClient* m_ILocationDelegate() const { return m_locationDelegate; }
    virtual void setM_ILocationDelegate(ILocationServicesClient* delegate) { m_locationDelegate = delegate; }

    const Text& remoteLocation() const { return m_remoteLocation; }
    const Text& remoteAlertLocation() const { return m_remoteAlertLocation; }
    const Text& remoteAlertTitle() const { return m_remoteAlertTitle; }
    // The clock of the shown location (created with the view).
    clockHostController* clockHost() const { return m_clockHost.get(); }

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void showLocationAt(int position);

    int m_weatherMode { 0 };
    int m_weatherSubMode { 0 };
    Text m_remoteLocation;
    Text m_remoteAlertLocation;
    Text m_remoteAlertTitle;
    ILocationServicesClient* m_locationDelegate { nullptr };
    std::shared_ptr<clockHostController> m_clockHost;
};
