// What the widget does when its host changes the display mode or the size,
// asks for fresh content, or asks for margins; and the clock widget's switch
// between its strip (compact) and its clock (expanded).
#include "widget/TodayViewController.h"

#include "widget/todayWidgetKinds.h"
#include "widget/widgetMultiView.h"

#include "clock/clockCtrl.h"
#include "forecast/ctrlDays.h"
#include "forecast/forecastCtrl.h"
#include "settings/cfgFileManager.h"
#include "settings/cfgService.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <exception>

namespace {

// The compact display is this much lower than the content rectangle.
constexpr double kCompactHeightCut = 10;

} // namespace

void TodayViewController::widgetActiveDisplayModeDidChange(int mode, zx::Size maximumSize)
{
    bool expanded = mode == WidgetExtensionContext::kDisplayModeExpanded;
    double height = getWidgetRect(ewtClockWidget).height();
    if (cfgService::isWidgetType(ewtDayWidget))
        height = getWidgetRect(ewtDayWidget).height();
    if (cfgService::isWidgetType(ewtNowWidget))
        height = getWidgetRect(ewtNowWidget, expanded).height();
    if (expanded)
        setPreferredContentSize({ maximumSize.width, height });
    else if (mode == WidgetExtensionContext::kDisplayModeCompact)
        setPreferredContentSize({ maximumSize.width, height - kCompactHeightCut });
    placeStatusLabel(statusLabelRect(preferredContentSize(), expanded));
    if (!m_pMultiView_ && !cfgService::isWidgetType(ewtNowWidget))
        setStatusLabelHidden(mode == WidgetExtensionContext::kDisplayModeCompact);
    if (m_pNowForecastCtrl_)
        m_pNowForecastCtrl_->widgetActiveDisplayModeDidChange(expanded ? kNowExpanded : kNowCompact);
    checkMultivewDisplayMode(mode);
    fitContent(preferredContentSize(), mode);
}

void TodayViewController::checkMultivewDisplayMode(int mode)
{
    if (cfgService::isWidgetType(ewtDayOrNowWidget))
        return;
    auto* root = rootView();
    if (mode == WidgetExtensionContext::kDisplayModeCompact) {
        if (m_pClockCtrl_ && !m_pClockCtrl_->isHidden()) {
            m_pClockCtrl_->setHidden(true);
            m_pClockCtrl_->stopTimer(1);
        }
        if (m_pForecastCtrl_) {
            if (m_pForecastCtrl_->isHidden()) {
                m_pForecastCtrl_->setHidden(false);
                if (root)
                    root->bringSubviewToFront(m_pForecastCtrl_.get());
            }
        } else {
            createForecastInRect(getWidgetRect(ewtDayWidget));
            fitContent(preferredContentSize(), mode);
        }
    } else if (mode == WidgetExtensionContext::kDisplayModeExpanded) {
        if (m_pForecastCtrl_ && !m_pForecastCtrl_->isHidden())
            m_pForecastCtrl_->setHidden(true);
        if (m_pClockCtrl_) {
            if (m_pClockCtrl_->isHidden()) {
                m_pClockCtrl_->stopTimer(0);
                m_pClockCtrl_->setHidden(false);
                if (root)
                    root->bringSubviewToFront(m_pClockCtrl_.get());
            }
        } else {
            createClockInRect(getWidgetRect(ewtClockWidget));
        }
        if (m_pClockCtrl_ && !m_pClockCtrl_->isHidden())
            m_pClockCtrl_->paint();
    }
    cleanupControls();
}

void TodayViewController::viewWillTransitionToSize(zx::Size size, zx::TransitionCoordinator&)
{
    int mode = isAtLeast(10) ? activeDisplayMode() : WidgetExtensionContext::kDisplayModeCompact;
    placeStatusLabel(statusLabelRect(size, mode == WidgetExtensionContext::kDisplayModeExpanded));
    if (m_pClockCtrl_) {
        if (m_pMultiView_)
            m_pClockCtrl_->setFrame({ 0, 0, size.width, size.height });
        m_pClockCtrl_->paint();
    }
    fitContent(size, mode);
}

// The host shows no more of a widget than the greatest size of the display
// mode, whatever the widget prefers (the compact clock widget asks for the
// clock's height). The status line stands at the bottom of what shows, and
// the forecast controls get exactly the rectangle above it: they lay their
// texts out in what the user sees, and nothing runs under the line.
void TodayViewController::fitContent(zx::Size area, int mode)
{
    if (area.width <= 0 || area.height <= 0)
        area = rootView() ? rootView()->frame().size : zx::Size();
    if (m_context && isAtLeast(10)) {
        zx::Size greatest = m_context->widgetMaximumSizeForDisplayMode(mode);
        area = { std::min(area.width, greatest.width), std::min(area.height, greatest.height) };
    }
    if (area.width <= 0 || area.height <= 0)
        return;
    // The area is already what shows: the view's own height, which this fit
    // changes when the control is the root view, must not cut it again.
    zx::Rect line = statusLabelRect(area, true);
    placeStatusLabel(line);
    zx::View* shownLine
        = m_plblVibrantStatus_ ? static_cast<zx::View*>(m_plblVibrantStatus_.get()) : m_plblStatus_.get();
    bool lineShown = shownLine && !shownLine->isHidden() && shownLine->superview();
    double bottom = lineShown ? line.minY() : area.height;
    for (forecastCtrl* control : { m_pForecastCtrl_.get(), m_pNowForecastCtrl_.get() }) {
        if (!control)
            continue;
        zx::Rect frame = control->frame();
        zx::Rect fitted { frame.minX(), frame.minY(), area.width, std::max(0.0, bottom - frame.minY()) };
        if (fitted == frame)
            continue;
        control->setFrame(fitted);
        // A control that is the root view carries the status line below the
        // rectangle it lays its content out in.
        if (control == rootView())
            control->setClipsToBounds(false);
        // The strip keeps its own frame when only the page's height changes;
        // its tiles take the new height at its next layout pass.
        if (auto* days = control->m_pDaysCtrl())
            days->setNeedsLayout();
    }
}

bool TodayViewController::isVisible(zx::View* control) const
{
    return control && !control->isHidden();
}

void TodayViewController::widgetPerformUpdateWithCompletionHandler(const CompletionHandler& completion)
{
    try {
        if (m_efrFeedResult_ != kStoredCurrent) {
            bool reloaded = false;
            if (m_pMultiView_) {
                if (m_pClockCtrl_)
                    m_pClockCtrl_->setTag(kDeferredReloadTag);
                if (m_pForecastCtrl_)
                    m_pForecastCtrl_->setTag(kDeferredReloadTag);
                // The shown control downloads now; a hidden one waits for its completion.
                if (isVisible(m_pClockCtrl_.get())) {
                    m_pClockCtrl_->setTag(0);
                    m_pClockCtrl_->reloadDataBackForced();
                    reloaded = true;
                }
                if (isVisible(m_pForecastCtrl_.get())) {
                    m_pForecastCtrl_->setTag(0);
                    m_pForecastCtrl_->reloadDataBackForced();
                    reloaded = true;
                }
            }
            if (!reloaded) {
                if (m_pClockCtrl_) {
                    m_pClockCtrl_->setTag(0);
                    m_pClockCtrl_->reloadDataBackForced();
                }
                if (m_pForecastCtrl_) {
                    m_pForecastCtrl_->setTag(0);
                    m_pForecastCtrl_->reloadDataBackForced();
                }
                if (m_pNowForecastCtrl_) {
                    m_pNowForecastCtrl_->setTag(0);
                    m_pNowForecastCtrl_->reloadDataBackForced();
                }
            }
        }
        cfgService::sharedFileManager()->start();
    } catch (const std::exception& error) {
        zx::logError("widget update failed: %s", error.what());
        if (completion)
            completion(kUpdateFailed);
        return;
    }
    if (completion)
        completion(kUpdateNewData);
}

zx::EdgeInsets TodayViewController::widgetMarginInsetsForProposedMarginInsets(const zx::EdgeInsets&)
{
    return {};
}
