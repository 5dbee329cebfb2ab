#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace zx {
class Application;
class SdlHost;
class Timer;
}

// How the application lives on a desktop: its window being hidden or
// minimised is the background, shown again the foreground; while it is in the
// background the system's background fetches come from a timer at the update
// interval of the settings; closing the window ends the program.
class DesktopShell {
public:
    // Seconds between background fetches for an update-interval code, or
    // nothing when that interval fetches nothing in the background ("start"
    // and "Manually").
    static std::optional<double> backgroundFetchInterval(int updateCode);

    explicit DesktopShell(zx::Application& application);
    ~DesktopShell();

    // Follows the host window's visibility.
    void attach(zx::SdlHost& host);
    void windowVisibilityChanged(bool visible);
    bool fetchTimerRunning() const { return m_fetchTimer != nullptr; }

private:
    void startFetchTimer();
    void stopFetchTimer();

    zx::Application& m_application;
    std::shared_ptr<zx::Timer> m_fetchTimer;
};
