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
#include "platform/base/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/location/Location.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <cstdint>
#include <exception>

namespace {

// A published fix stands for a position when its latitude is not the -1 of a
// tracker without a fix and differs from its longitude (a store nothing was
// published to reads 0 for both), on the globe.
bool publishedUsable(float latitude, float longitude)
{
    return latitude != -1.0f && latitude != longitude
        && zx::locationCoordinate2DIsValid({ double(latitude), double(longitude) });
}

bool storedUsable(const std::optional<zx::Location>& stored)
{
    if (!stored)
        return false;
    auto c = stored->coordinate();
    return zx::locationCoordinate2DIsValid(c) && c.latitude != c.longitude && c.latitude != -1.0;
}

} // namespace

void TodayViewController::fetch()
{
    float latitude = 0, longitude = 0, accuracy = 0;
    double time = 0;
    try {
        auto store = cfgService::sharedGroup();
        if (!store)
            return;
        latitude = static_cast<float>(store->real(LocationFixRecord::kLatitudeKey));
        longitude = static_cast<float>(store->real(LocationFixRecord::kLongitudeKey));
        accuracy = static_cast<float>(store->real(LocationFixRecord::kAccuracyKey));
        time = store->real(LocationFixRecord::kTimeKey);
        auto cfg = cfgService::sharedCfgService();
        auto lastKnown = cfg->getLastKnownLocationRetained();
        bool published = publishedUsable(latitude, longitude);
        // An unusable fix never replaces the stored position.
        if (!published)
            return;
        zx::LocationCoordinate2D coordinate { double(latitude), double(longitude) };
        double distance = 0;
        if (lastKnown)
            distance = lastKnown->distanceFromLocation(zx::Location(coordinate.latitude, coordinate.longitude));
        if (distance <= kMoveThresholdMeters)
            return;
        // Another widget's older fix never overwrites a newer stored position.
        if (storedUsable(lastKnown) && time < lastKnown->timestamp())
            return;
        cfg->setLastKnownLocation(zx::Location(coordinate, 0.0, 0.0, 0.0, 0.0, 0.0, time));
        cfg->setLastKnownLocationRequiresGeocoding(true);
        cfg->savePrefsEx(true);
    } catch (const std::exception& error) {
        double age = std::floor((time - zx::Clock::timeNow()) / -60.0);
        std::string text = zx::format("ex at %f:%f acc:%f %@.  %ld min ago", double(latitude), double(longitude),
            double(accuracy), std::string(error.what()), static_cast<long>(static_cast<int32_t>(age)));
        auto controller = self();
        zx::RunLoop::main().post([controller, text] {
            if (controller->m_plblStatus_)
                controller->m_plblStatus_->setText(text);
        });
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
