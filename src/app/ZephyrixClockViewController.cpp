#include "app/ZephyrixClockViewController.h"

#include "clock/clockCtrl.h"
#include "clock/clockHostController.h"

#include "feeds/ForecastSummary.h"

#include "settings/cfgService.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace {

// The location codes the clock is made with: the saved one at the position,
// else the service's sample place, so that a first start shows a clock.
std::pair<cfgService::Text, cfgService::Text> codesAt(cfgService& cfg, int position)
{
    if (auto location = cfg.getLocation(position))
        return { location->m_pCode(), location->m_pGUID() };
    std::string sample(ForecastSummary::kDefaultLocationCode);
    return { sample, sample };
}

}

ZephyrixClockViewController::ZephyrixClockViewController()
    : ViewController(kLayoutName)
{ }

ZephyrixClockViewController::~ZephyrixClockViewController() = default;

void ZephyrixClockViewController::loadView()
{
    auto root = zx::View::create(zx::Screen::mainScreen().bounds());
    setView(root);
    auto cfg = cfgService::sharedCfgService();
    int count = cfg->count();
    int position = cfg->getCityPosition();
    showLocationAt(count > 0 ? std::clamp(position, 0, count - 1) : 0);
}

void ZephyrixClockViewController::viewDidLayoutSubviews()
{
    if (m_clockHost && m_clockHost->isViewLoaded())
        m_clockHost->view()->setFrame(view()->bounds());
}

void ZephyrixClockViewController::showLocationAt(int position)
{
    auto cfg = cfgService::sharedCfgService();
    if (m_clockHost) {
        m_clockHost->view()->removeFromSuperview();
        m_clockHost->removeFromParentViewController();
    }
    auto [code, guid] = codesAt(*cfg, position);
    m_clockHost = std::make_shared<clockHostController>(code, guid, cfg->getUpdate());
    addChildViewController(m_clockHost);
    m_clockHost->view()->setFrame(view()->bounds());
    view()->addSubview(m_clockHost->viewPtr());
    m_clockHost->clock()->reloadDataBack();
}

void ZephyrixClockViewController::setWeatherMode(int mode)
{
    setWeatherMode(mode, 0);
}

void ZephyrixClockViewController::setWeatherMode(int mode, int subMode)
{
    m_weatherMode = mode;
    m_weatherSubMode = subMode;
}

void ZephyrixClockViewController::setRemoteLocation(const Text& code)
{
    m_remoteLocation = code;
}

void ZephyrixClockViewController::setRemoteAlertLocation(const Text& code, const Text& title)
{
    m_remoteAlertLocation = code;
    m_remoteAlertTitle = title;
}

void ZephyrixClockViewController::selectedLocationRemote(const Text& code)
{
    if (!code)
        return;
    auto cfg = cfgService::sharedCfgService();
    int position = cfg->getPositionForLocation(*code);
    if (position < 0)
        return;
    cfg->setCityPosition(position);
    if (isViewLoaded())
        showLocationAt(position);
}

void ZephyrixClockViewController::displayWidgetCfg(int)
{ }

void ZephyrixClockViewController::tapReload(ReloadSender sender)
{
    if (!m_clockHost || !m_clockHost->clock())
        return;
    if (sender == ReloadSender::Application)
        m_clockHost->clock()->reloadDataBack();
    else
        m_clockHost->clock()->reloadDataBackForced();
}

void ZephyrixClockViewController::tapReloadEx(ReloadSender sender, bool)
{
    tapReload(sender);
}

void ZephyrixClockViewController::stopTimer(bool stop)
{
    if (m_clockHost && m_clockHost->clock())
        m_clockHost->clock()->stopTimer(stop ? 1 : 0);
}

void ZephyrixClockViewController::stopReloadTimer()
{ }
void ZephyrixClockViewController::stopLocationUpdateTimer()
{ }
void ZephyrixClockViewController::onThemeTimer()
{ }
void ZephyrixClockViewController::didBecomeActive()
{ }
void ZephyrixClockViewController::releaseMemory(int)
{ }

void ZephyrixClockViewController::didRotate()
{
    if (isViewLoaded())
        view()->setNeedsLayout();
}
void ZephyrixClockViewController::newPhysicalLocation(const zx::Location&)
{ }
void ZephyrixClockViewController::gpsError(const zx::LocationError&)
{ }
void ZephyrixClockViewController::reverseGeocoderEvent(const std::optional<zx::Placemark>&)
{ }
