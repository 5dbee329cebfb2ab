// The status line ("<name>-<status>"), the deferred reload of a hidden
// control of the clock widget, and opening the application at the widget's
// route.
#include "widget/TodayViewController.h"

#include "widget/todayWidgetKinds.h"
#include "widget/widgetMultiView.h"

#include "clock/clockCtrl.h"
#include "forecast/forecastCtrl.h"
#include "settings/ITextTranslator.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Label.h"

namespace {

constexpr int kStatusCompleted = 3;

} // namespace

// The reloads start during the call, while the text waits for the main loop: m_strStatusText and
// the label change together in the posted task. A status other than 3 changes the line but starts
// no reload.
void TodayViewController::statusChanged(int status, const Text& text)
{
    if (status == kStatusCompleted && m_pMultiView_) {
        // The hidden control's reload follows the shown one's completion, one
        // download at a time; its mark goes first so it is not reloaded twice.
        if (m_pClockCtrl_ && m_pClockCtrl_->tag() == kDeferredReloadTag) {
            m_pClockCtrl_->setTag(0);
            m_pClockCtrl_->reloadDataBack();
        }
        if (m_pForecastCtrl_ && m_pForecastCtrl_->tag() == kDeferredReloadTag) {
            m_pForecastCtrl_->setTag(0);
            m_pForecastCtrl_->reloadDataBack();
        }
    }
    auto controller = self();
    zx::RunLoop::main().post([controller, text] {
        controller->m_strStatusText = text;
        controller->setStatusLine(controller->getLocationName());
    });
}

// A load notice outranks the rest, then the request for a location, then the joined line. "Paris"
// without a status gives "Paris-"; that dash is what gotGeocodedName looks for before it rebuilds
// the line.
void TodayViewController::setStatusLine(const Text& name)
{
    if (!m_plblStatus_)
        return;
    if (m_strLoadNotice) {
        m_plblStatus_->setText(*m_strLoadNotice);
        return;
    }
    if (!name) {
        m_plblStatus_->setText(cfgService::sharedCfgService()->m_pLang()->translateFrom(kNoLocationText));
        return;
    }
    m_plblStatus_->setText(zx::format("%@-%@", *name, m_strStatusText.value_or("")));
}

// The saved name wins over the controls' names. Among the controls the last one present decides,
// even if its name is empty: now page, then strip, then clock. Without a widget location the
// result is empty whatever the controls hold.
TodayViewController::Text TodayViewController::getLocationName()
{
    auto location = widgetLocation();
    Text candidate;
    if (m_pClockCtrl_)
        candidate = m_pClockCtrl_->m_pstrLocationName();
    if (m_pForecastCtrl_)
        candidate = m_pForecastCtrl_->m_pstrLocationName();
    if (m_pNowForecastCtrl_)
        candidate = m_pNowForecastCtrl_->m_pstrLocationName();
    if (!location.found)
        return std::nullopt;
    if (location.name)
        candidate = location.name;
    return candidate;
}

void TodayViewController::showInfo()
{
    showInfo(0);
}

void TodayViewController::showInfo(int settings)
{
    goWidgetConfig(settings != 0);
}

std::string TodayViewController::routeURL(bool settings)
{
    const char* route = "%@://clockwidget";
    if (cfgService::isWidgetType(ewtDayWidget))
        route = "%@://daywidget";
    else if (cfgService::isWidgetType(ewtNowWidget))
        route = "%@://nowwidget";
    // The settings route is the same for the three widget types, so it replaces the one chosen
    // above.
    if (settings)
        route = "%@://clockwidget/cfg";
    return zx::format(route, std::string(kURLScheme));
}

void TodayViewController::goWidgetConfig(bool settings)
{
    // Without a host context the request is dropped; whether the opening succeeded is ignored.
    if (m_context)
        m_context->openURL(routeURL(settings), [](bool) {});
}
