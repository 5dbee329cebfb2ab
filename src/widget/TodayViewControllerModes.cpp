// What the widget does when its host changes the display mode or the size,
// asks for fresh content, or asks for margins; and the clock widget's switch
// between its strip (compact) and its clock (expanded).
#include "widget/TodayViewController.h"

#include "widget/todayWidgetKinds.h"
#include "widget/widgetMultiView.h"

#include "clock/clockCtrl.h"
#include "forecast/forecastCtrl.h"
#include "settings/cfgFileManager.h"
#include "settings/cfgService.h"

#include "platform/base/debugLog.h"

#include <algorithm>
#include <exception>

namespace {

// The compact display is this much lower than the content rectangle.
constexpr double kCompactHeightCut = 10;

void keepOriginAndHeight(zx::View* control, double width)
{
    if (!control)
        return;
    zx::Rect frame = control->frame();
    control->setFrame({ frame.minX(), frame.minY(), width, frame.height() });
}

} // namespace

void TodayViewController::widgetActiveDisplayModeDidChange(int mode, zx::Size maximumSize)
{
    bool expanded = mode == WidgetExtensionContext::kDisplayModeExpanded;
    double height = getWidgetRect(kClockWidget).height();
    if (cfgService::isWidgetType(kDayWidget))
        height = getWidgetRect(kDayWidget).height();
    if (cfgService::isWidgetType(kNowWidget))
        height = getWidgetRect(kNowWidget, expanded).height();
    if (expanded)
        setPreferredContentSize({ maximumSize.width, height });
    else if (mode == WidgetExtensionContext::kDisplayModeCompact)
        setPreferredContentSize({ maximumSize.width, height - kCompactHeightCut });
    placeStatusLabel(statusLabelRect(preferredContentSize(), expanded));
    if (!m_pMultiView_ && !cfgService::isWidgetType(kNowWidget))
        setStatusLabelHidden(mode == WidgetExtensionContext::kDisplayModeCompact);
    double width = preferredContentSize().width;
    keepOriginAndHeight(m_pForecastCtrl_.get(), width);
    // The compact height cuts the day strip's bottom: the strip lays its
    // tiles out in what stays visible.
    if (m_pForecastCtrl_ && cfgService::isWidgetType(kDayWidget)) {
        zx::Rect f = m_pForecastCtrl_->frame();
        double visible = preferredContentSize().height - f.minY();
        double height = std::min(getWidgetRect(kDayWidget).height(), visible);
        if (height > 0 && height != f.height())
            m_pForecastCtrl_->setFrame({ f.minX(), f.minY(), f.width(), height });
    }
    if (m_pNowForecastCtrl_) {
        keepOriginAndHeight(m_pNowForecastCtrl_.get(), width);
        // Expanded, the now page grows to the widget's height, which its
        // trend graph fills.
        zx::Rect f = m_pNowForecastCtrl_->frame();
        double bottom = statusLabelRect(preferredContentSize(), true).minY();
        double height = bottom - f.minY();
        if (expanded && height > 0 && height != f.height())
            m_pNowForecastCtrl_->setFrame({ f.minX(), f.minY(), f.width(), height });
        m_pNowForecastCtrl_->widgetActiveDisplayModeDidChange(expanded ? kNowExpanded : kNowCompact);
    }
    checkMultivewDisplayMode(mode);
}

void TodayViewController::checkMultivewDisplayMode(int mode)
{
    if (cfgService::isWidgetType(kDayOrNowWidget))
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
            createForecastInRect(getWidgetRect(kDayWidget));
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
            createClockInRect(getWidgetRect(kClockWidget));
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
    keepOriginAndHeight(m_pForecastCtrl_.get(), size.width);
    keepOriginAndHeight(m_pNowForecastCtrl_.get(), size.width);
}

bool TodayViewController::isVisible(zx::View* control) const
{
    return control && !control->isHidden();
}

void TodayViewController::widgetPerformUpdateWithCompletionHandler(const CompletionHandler& completion)
{
    try {
        if (m_efrFeedResult_ != 1) {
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
        debugLog("widget update failed: %s", error.what());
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
