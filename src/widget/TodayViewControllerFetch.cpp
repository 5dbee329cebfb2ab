// The widget's own position: a fix published in the app-group store that lies
// more than 3000 m from the stored position becomes the follow-me location's
// last known position, waits for its name, is saved, and the content reloads.
#include "widget/TodayViewController.h"

#include "widget/LocationShareModel.h"
#include "widget/widgetMultiView.h"

#include "clock/clockCtrl.h"
#include "forecast/forecastCtrl.h"
#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/location/Location.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <exception>

namespace {

// A fix that stands for a position: on the globe, not the unset (0, 0) of a
// store nothing was published to, nor the (-1, -1) of a tracker without a fix.
bool isUsable(const zx::LocationCoordinate2D& coordinate)
{
    if (!zx::locationCoordinate2DIsValid(coordinate))
        return false;
    if (coordinate.latitude == 0 && coordinate.longitude == 0)
        return false;
    return !(coordinate.latitude == -1.0 && coordinate.longitude == -1.0);
}

// Clocks of two devices differ a little; a fix from the future beyond this is wrong.
constexpr double kFutureTolerance = 60.0;

} // namespace

void TodayViewController::fetch()
{
    float latitude = 0, longitude = 0;
    double time = 0;
    try {
        auto store = cfgService::sharedGroup();
        if (!store)
            return;
        latitude = static_cast<float>(store->real(LocationFixRecord::kLatitudeKey));
        longitude = static_cast<float>(store->real(LocationFixRecord::kLongitudeKey));
        time = store->real(LocationFixRecord::kTimeKey);
        double now = zx::Clock::timeNow();
        auto cfg = cfgService::sharedCfgService();
        auto lastKnown = cfg->getLastKnownLocationRetained();
        zx::LocationCoordinate2D published { double(latitude), double(longitude) };
        // An old fix (another widget's, or one from before the stored position)
        // says nothing about where the device is now.
        bool fresh = time > 0 && now - time <= kPublishedFixMaximumAge && time - now <= kFutureTolerance
            && (!lastKnown || time >= lastKnown->timestamp());
        bool publishedUsable = isUsable(published) && fresh;
        if (!publishedUsable || !lastKnown)
            return;
        zx::Location reference(published, 0.0, 0.0, 0.0, now);
        if (lastKnown->distanceFromLocation(reference) <= kMoveThresholdMeters)
            return;
        cfg->setLastKnownLocation(zx::Location(published, 0.0, 0.0, 0.0, 0.0, 0.0, time));
        cfg->setLastKnownLocationRequiresGeocoding(true);
        cfg->savePrefsEx(true);
    } catch (const std::exception& error) {
        // Coordinates and internal texts stay out of the status line.
        // The position itself stays out of the log as well.
        zx::logWarning("the position could not be kept: %s", error.what());
        return;
    }
    auto controller = self();
    zx::RunLoop::main().post([controller] { controller->reloadAfterMove(); });
}

void TodayViewController::reloadControl(zx::View* control)
{
    control->setTag(0);
    if (auto* clock = dynamic_cast<clockCtrl*>(control))
        clock->reloadDataBack();
    else if (auto* page = dynamic_cast<forecastCtrl*>(control))
        page->reloadDataBack();
}

// Downloads leave the main thread; in the clock widget the shown control
// reloads now and the hidden one after the shown one's completion report.
void TodayViewController::reloadAfterMove()
{
    if (m_pMultiView_) {
        if (m_pClockCtrl_)
            m_pClockCtrl_->setTag(kDeferredReloadTag);
        if (m_pForecastCtrl_)
            m_pForecastCtrl_->setTag(kDeferredReloadTag);
        bool reloaded = false;
        for (zx::View* control :
            { static_cast<zx::View*>(m_pClockCtrl_.get()), static_cast<zx::View*>(m_pForecastCtrl_.get()) }) {
            if (isVisible(control)) {
                reloadControl(control);
                reloaded = true;
            }
        }
        if (reloaded)
            return;
    }
    for (zx::View* control : { static_cast<zx::View*>(m_pClockCtrl_.get()),
             static_cast<zx::View*>(m_pForecastCtrl_.get()), static_cast<zx::View*>(m_pNowForecastCtrl_.get()) }) {
        if (control)
            reloadControl(control);
    }
}
