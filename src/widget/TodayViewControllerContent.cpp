// The widget's content: the clock, the day strip and the now page of its
// location, each made once, loaded from the stored forecast (never from the
// network) and placed in the multi view or as the root view.
#include "widget/TodayViewController.h"

#include "widget/todayWidgetKinds.h"
#include "widget/widgetMultiView.h"

#include "clock/clockCtrl.h"
#include "forecast/forecastCtrl.h"
#include "settings/cfgService.h"

namespace {

constexpr int kStripMode = 5;
constexpr int kMultiViewStripMode = 7;
constexpr int kNowMode = 8;

} // namespace

// Wires, loads and places a fresh control, then returns the load's result for the caller to keep
// in m_efrFeedResult_. A control that gets neither the multi view nor the root place is still
// loaded.
template<typename Control>
int TodayViewController::loadAndPlace(const std::shared_ptr<Control>& control, bool placeAsRoot)
{
    // The delegate and the expiry setting go in before the load, so both already hold while it
    // runs.
    control->setStatusDelegate(this);
    control->setExpiredTime(cfgService::sharedCfgService()->getUpdate());
    // The stored copy only: the widget shows its last forecast at once.
    int result = control->startBackReloadDataWithOptions(Control::kReloadStoredOnly);
    // A multi view takes the control whatever placeAsRoot says; the flag counts only without one.
    if (m_pMultiView_)
        m_pMultiView_->addSubview(control);
    else if (placeAsRoot)
        setRootView(control);
    return result;
}

// Does nothing while a clock exists, so a new scale or rectangle needs removeClock first, as the
// layout check does it.
void TodayViewController::createClockInRect(const zx::Rect& rect)
{
    if (m_pClockCtrl_)
        return;
    auto location = widgetLocation();
    // Inside the multi view the clock fills its bounds from the origin and rect is ignored.
    zx::Rect frame = m_pMultiView_ ? zx::Rect(zx::Point(), m_pMultiView_->bounds().size) : rect;
    m_pClockCtrl_ = clockCtrl::create(frame, location.code, location.guid);
    // The creators share this one result, so it tells of the control loaded last; kStoredCurrent
    // makes the host's next update request skip the reload.
    m_efrFeedResult_ = loadAndPlace(m_pClockCtrl_, true);
    // Touches go to the controller's recogniser, which opens the application.
    if (isAtLeast(10))
        m_pClockCtrl_->setUserInteractionEnabled(false);
}

void TodayViewController::createForecastInRect(const zx::Rect& rect)
{
    if (m_pForecastCtrl_)
        return;
    auto location = widgetLocation();
    auto cfg = cfgService::sharedCfgService();
    // Scheme 1 needs system 10 or later and a setting other than 1: on 11 a setting of 0 gives 1
    // and a setting of 1 gives 0, while on 9 both give 0.
    int scheme = isAtLeast(10) && cfg->getWidgetColorScheme() != 1 ? 1 : 0;
    int mode = m_pMultiView_ ? kMultiViewStripMode : kStripMode;
    m_pForecastCtrl_ = forecastCtrl::create(rect, mode, location.code, location.guid, cfg, std::nullopt, scheme);
    m_pForecastCtrl_->setClipsToBounds(true);
    // From system 10 on, only the day widget's strip may become the root view; before that, any
    // widget type's may.
    bool root = !isAtLeast(10) || cfgService::isWidgetType(ewtDayWidget);
    m_efrFeedResult_ = loadAndPlace(m_pForecastCtrl_, root);
}

// Takes the steps of loadAndPlace itself because the page must learn its display mode between the
// load and its placement.
void TodayViewController::createNowInRect(const zx::Rect& rect)
{
    if (m_pNowForecastCtrl_)
        return;
    auto location = widgetLocation();
    auto cfg = cfgService::sharedCfgService();
    int scheme = isAtLeast(10) && cfg->getWidgetColorScheme() != 1 ? 1 : 0;
    m_pNowForecastCtrl_ = forecastCtrl::create(rect, kNowMode, location.code, location.guid, cfg, std::nullopt, scheme);
    m_pNowForecastCtrl_->setClipsToBounds(true);
    auto control = m_pNowForecastCtrl_;
    control->setStatusDelegate(this);
    control->setExpiredTime(cfg->getUpdate());
    m_efrFeedResult_ = control->startBackReloadDataWithOptions(forecastCtrl::kReloadStoredOnly);
    control->widgetActiveDisplayModeDidChange(isAtLeast(10) && isExpanded() ? kNowExpanded : kNowCompact);
    if (m_pMultiView_)
        m_pMultiView_->addSubview(control);
    else if (!isAtLeast(10) || cfgService::isWidgetType(ewtNowWidget))
        setRootView(control);
}

void TodayViewController::removeClock()
{
    if (!m_pClockCtrl_)
        return;
    // The controller hands itself over as a raw pointer, and the layout check still holds the old
    // clock after this call, so the link is cut first.
    m_pClockCtrl_->setStatusDelegate(nullptr);
    m_pClockCtrl_->stopTimer(1);
    // Without a multi view the root is cleared only if it is this clock, which leaves another
    // control's root view in place.
    if (m_pMultiView_)
        m_pClockCtrl_->removeFromSuperview();
    else if (rootView() == m_pClockCtrl_.get())
        setRootView(nullptr);
    // The empty member is what lets createClockInRect build again.
    m_pClockCtrl_.reset();
}

void TodayViewController::removeForecast()
{
    if (!m_pForecastCtrl_)
        return;
    m_pForecastCtrl_->setStatusDelegate(nullptr);
    if (m_pMultiView_)
        m_pForecastCtrl_->removeFromSuperview();
    else if (rootView() == m_pForecastCtrl_.get())
        setRootView(nullptr);
    m_pForecastCtrl_.reset();
}

void TodayViewController::removeNowForecast()
{
    if (!m_pNowForecastCtrl_)
        return;
    m_pNowForecastCtrl_->setStatusDelegate(nullptr);
    if (m_pMultiView_)
        m_pNowForecastCtrl_->removeFromSuperview();
    else if (rootView() == m_pNowForecastCtrl_.get())
        setRootView(nullptr);
    m_pNowForecastCtrl_.reset();
}
