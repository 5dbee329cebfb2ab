/*
 * Maps window visibility to the application's foreground and background moves, and runs a
 * repeating fetch timer while the window is hidden. Hiding moves the application first and then
 * starts the timer; showing stops the timer first.
 */
#include "app/DesktopShell.h"

#include "settings/cfgService.h"

#include "platform/hosts/SdlHost.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"

namespace {

// The update-interval code that only updates by hand.
constexpr int kUpdateManually = 1;

}

std::optional<double> DesktopShell::backgroundFetchInterval(int updateCode)
{
    if (updateCode == kUpdateManually)
        return std::nullopt;
    double seconds = cfgService::update2Seconds(updateCode);
    // Codes that convert to zero or less give no interval, so startFetchTimer schedules nothing.
    if (seconds <= 0)
        return std::nullopt;
    return seconds;
}

DesktopShell::DesktopShell(zx::Application& application)
    : m_application(application)
{ }

DesktopShell::~DesktopShell()
{
    stopFetchTimer();
}

void DesktopShell::attach(zx::SdlHost& host)
{
    // The handler captures this, so the shell must outlive the host's use of it.
    host.setVisibilityHandler([this](bool visible) { windowVisibilityChanged(visible); });
}

void DesktopShell::windowVisibilityChanged(bool visible)
{
    if (visible) {
        stopFetchTimer();
        m_application.dispatchMoveToForeground();
        return;
    }
    m_application.dispatchMoveToBackground();
    startFetchTimer();
}

void DesktopShell::startFetchTimer()
{
    // Hiding twice in a row replaces the timer instead of leaving two. The interval is read anew
    // at each hide.
    stopFetchTimer();
    auto interval = backgroundFetchInterval(cfgService::sharedCfgService()->getUpdate());
    if (!interval)
        return;
    m_fetchTimer = zx::Timer::scheduled(*interval, true, [this] { m_application.triggerBackgroundFetch(); });
}

void DesktopShell::stopFetchTimer()
{
    if (!m_fetchTimer)
        return;
    m_fetchTimer->invalidate();
    m_fetchTimer.reset();
}
