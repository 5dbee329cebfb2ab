// The widget's rectangles: the content of each widget type for the device
// class, the system version and the display mode; the status line at the
// bottom of an area; and the layout check 2 s after every layout pass.
#include "widget/TodayViewController.h"

#include "widget/todayWidgetKinds.h"

#include "clock/clockCtrl.h"
#include "forecast/forecastCtrl.h"
#include "settings/cfgService.h"

#include "platform/runtime/Timer.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace {

// The clock before scaling, and the strips' widths without a host.
constexpr double kClockWidth = 320;
constexpr double kClockHeight = 340;
constexpr double kDayStripWidth = 600;
constexpr double kNowStripWidth = 270;

double bottomMargin()
{
    return cfgService::isIPad() ? 30 : 20;
}

double statusLineHeight()
{
    return cfgService::isIPad() ? 15 : 10;
}

// The strips' height on a phone, by the device tests in their order.
double phoneStripHeight(int widgetType)
{
    if (cfgService::isIPhone5Inch())
        return 90;
    double height = 90;
    if (cfgService::isiPhone3Inch())
        height = 85;
    if (cfgService::isiPhone4Inch())
        height = 80;
    if (cfgService::isIPhone4_7Inch())
        height = widgetType == ewtDayWidget ? 90 : 85;
    if (cfgService::isIPhoneX())
        height = 90;
    return height;
}

} // namespace

zx::Rect TodayViewController::getWidgetRect(int widgetType)
{
    return getWidgetRect(widgetType, false);
}

zx::Rect TodayViewController::getWidgetRect(int widgetType, bool expanded)
{
    double margin = bottomMargin();
    if (widgetType != ewtDayWidget && widgetType != ewtNowWidget)
        return { 0, 0, clockCtrl::scaleX(kClockWidth), clockCtrl::scaleX(kClockHeight) + margin };
    bool hostSizes = isAtLeast(10) && m_context;
    double height = phoneStripHeight(widgetType);
    if (cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        height = 90;
    if (cfgService::isIPad()) {
        if (widgetType == ewtDayWidget)
            height = 123;
        else
            height = isAtLeast(10) ? 123 : 100;
        if (hostSizes)
            height = m_context->widgetMaximumSizeForDisplayMode(WidgetExtensionContext::kDisplayModeCompact).height;
    }
    double width = hostSizes
        ? m_context->widgetMaximumSizeForDisplayMode(WidgetExtensionContext::kDisplayModeExpanded).width
        : clockCtrl::scaleX(widgetType == ewtDayWidget ? kDayStripWidth : kNowStripWidth);
    double total = height + margin;
    if (widgetType == ewtNowWidget && expanded) {
        total *= 2;
        if (cfgService::isIPad() && isAtLeast(11))
            total -= margin;
    }
    return { 0, 0, width, total };
}

zx::Rect TodayViewController::statusLabelRect(zx::Size area)
{
    return statusLabelRect(area, false);
}

zx::Rect TodayViewController::statusLabelRect(zx::Size area, bool expanded)
{
    zx::Rect rect = isViewLoaded() ? const_cast<TodayViewController*>(this)->view()->frame() : zx::Rect();
    double viewHeight = rect.height();
    if (area.width > 0 && area.height > 0)
        rect.size = area;
    if (!expanded && isAtLeast(11))
        rect.size.height = std::min(rect.height(), viewHeight);
    double line = statusLineHeight();
    rect = { 0, rect.minY() + rect.height() - line, rect.width(), line };
    if (cfgService::isIPad() && isAtLeast(10) && !isAtLeast(11))
        rect = { rect.minX(), rect.minY() - 3, rect.width(), rect.height() + 3 };
    return rect;
}

// The host sizes the view before each layout pass: the content takes what
// shows of it in this pass, not only at the check 2 s later.
void TodayViewController::viewWillLayoutSubviews()
{
    fitContent(preferredContentSize(), activeDisplayMode());
}

void TodayViewController::viewDidLayoutSubviews()
{
    // Every pass gets its own check; an earlier timer is not cancelled.
    auto controller = self();
    m_pLayoutTimer
        = zx::Timer::scheduled(kLayoutCheckDelay, false, [controller] { controller->viewDidLayoutSubviewsTimer(); });
}

void TodayViewController::viewDidLayoutSubviewsTimer()
{
    if (!isAtLeast(10))
        return;
    if (!cfgService::isWidgetType(ewtDayOrNowWidget)) {
        int orientation = cfgService::getScreenOrientation();
        bool landscape = orientation == 3 || orientation == 4;
        int scale = clockCtrl::getWidgetClockScale();
        bool rebuild = false;
        if (landscape && scale == 0) {
            clockCtrl::setWidgetClockScale(1);
            rebuild = true;
        } else if (!landscape && scale == 1 && cfgService::sharedCfgService()->getWidgetClockScale() != 1) {
            clockCtrl::setWidgetClockScale(0);
            rebuild = true;
        }
        if (rebuild) {
            // The new clock loads the stored forecast; until it has one, it
            // shows what the clock it replaces showed rather than no texts.
            auto shown = m_pClockCtrl_;
            removeClock();
            createClockInRect(getWidgetRect(1));
            if (shown && m_pClockCtrl_)
                m_pClockCtrl_->keepCentreTextsOf(*shown);
            setPreferredContentSize({ preferredContentSize().width, getWidgetRect(1).height() });
        }
        checkMultivewDisplayMode(activeDisplayMode());
    }
    // The forecast control takes the width of the display mode (and the height that shows).
    fitContent(preferredContentSize(), activeDisplayMode());
}
