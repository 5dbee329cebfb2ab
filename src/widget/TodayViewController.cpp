/*
 * Runs the widget's screen: it loads the settings, builds the content for the configured widget
 * kind with a status line and a tap recogniser, and tracks the device while a follow-me location
 * is on show. Loading the view leads to updateView(); for a clock widget on system 10 or later
 * that makes only the multi view, and each appearance then adds the content for the current
 * display mode. Appearing also starts a tracker that reports back to this controller through a
 * plain pointer, so disappearing and teardown must detach it. Below system 10 there are no display
 * modes and the widget counts as expanded.
 */
#include "widget/TodayViewController.h"

#include "widget/LocationTracker.h"
#include "widget/todayWidgetKinds.h"
#include "widget/widgetMultiView.h"

#include "clock/clockCtrl.h"
#include "forecast/forecastCtrl.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Clock.h"
#include "platform/layers/BlurEffect.h"
#include "platform/layers/VibrancyEffect.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/VisualEffectView.h"
#include "platform/views/TapGestureRecognizer.h"

namespace {

// Flexible width and height.
constexpr unsigned kFlexibleSize = 18;

} // namespace

TodayViewController::TodayViewController() = default;

std::shared_ptr<TodayViewController> TodayViewController::create(std::shared_ptr<WidgetExtensionContext> context)
{
    auto controller = std::make_shared<TodayViewController>();
    controller->setExtensionContext(std::move(context));
    return controller;
}

// Teardown: the recogniser, a held name, the status line, the content and the
// tracker, then the translator's cache.
TodayViewController::~TodayViewController()
{
    if (m_pTapGesture_) {
        // The recogniser holds this controller as its delegate, so it is detached from the view
        // and loses the delegate before it is released. rootView() gives null when no view was
        // loaded.
        if (auto* root = rootView())
            root->removeGestureRecognizer(m_pTapGesture_.get());
        m_pTapGesture_->setDelegate(nullptr);
        m_pTapGesture_.reset();
    }
    stopGeocoderTimer();
    if (m_plblStatus_) {
        m_plblStatus_->removeFromSuperview();
        m_plblStatus_.reset();
    }
    if (m_plblVibrantStatus_) {
        m_plblVibrantStatus_->removeFromSuperview();
        m_plblVibrantStatus_.reset();
    }
    cleanup();
    CTessalyLanguage::resetCache();
}

// A value supplied through the application hook goes before the one in the screen facts, so every
// version branch here can be run for another system.
double TodayViewController::systemVersion()
{
    auto emulated = zx::appHook(&Hooks::systemVersion);
    return emulated ? *emulated : cfgService::screenFacts().systemVersion;
}

std::shared_ptr<TodayViewController> TodayViewController::self()
{
    return std::static_pointer_cast<TodayViewController>(shared_from_this());
}

// view() is called only once the view is loaded; before that callers get null and have to cope
// with it.
zx::View* TodayViewController::rootView() const
{
    return isViewLoaded() ? const_cast<TodayViewController*>(this)->view() : nullptr;
}

void TodayViewController::setRootView(std::shared_ptr<zx::View> view)
{
    setView(std::move(view));
}

// Below system 10 the answer is always expanded. From 10 on the host decides, and without a
// context compact is assumed.
int TodayViewController::activeDisplayMode() const
{
    if (!isAtLeast(10))
        return WidgetExtensionContext::kDisplayModeExpanded;
    return m_context ? m_context->widgetActiveDisplayMode() : WidgetExtensionContext::kDisplayModeCompact;
}

bool TodayViewController::isExpanded() const
{
    return activeDisplayMode() == WidgetExtensionContext::kDisplayModeExpanded;
}

// ---- Building the view

void TodayViewController::loadView()
{
    // For this widget the display mode decides which control is needed, so the content waits for
    // viewWillAppear(), which calls updateView() with kUpdateContent.
    bool clockOnMultiView = isAtLeast(10) && cfgService::isWidgetType(ewtClockWidget);
    updateView(clockOnMultiView ? kUpdateMultiView : kUpdateMultiView | kUpdateContent);
}

// Can run more than once for one view, with the options choosing between the multi view and the
// content. The multi view comes first because it becomes the root view. The status label is made
// once and kept by later calls.
void TodayViewController::updateView(int options)
{
    m_dCreationTime = zx::Clock::timeNow();
    auto cfg = cfgService::sharedCfgService();
    // Once there is a clock control, the settings already loaded stay in use; while there is none,
    // each call reads them again.
    if (!m_pClockCtrl_) {
        cfg->setNeedsReload();
        cfg->loadPrefsEx(true);
        // Kept in a member because the label that shows it is made further down. A later load
        // without a notice leaves the earlier one in place.
        if (auto notice = cfg->takeLoadNotice())
            m_strLoadNotice = notice;
        clockCtrl::setWidgetClockScale(cfg->getWidgetClockScale());
    }
    m_efrFeedResult_ = kNoStoredFeed;
    zx::Rect clockRect = getWidgetRect(ewtClockWidget);
    zx::Rect dayRect = getWidgetRect(ewtDayWidget);
    zx::Rect nowRect = getWidgetRect(ewtNowWidget);
    // The day widget's size goes first, then the now widget's; the clock's serves for the rest.
    zx::Size size = cfgService::isWidgetType(ewtDayWidget) ? dayRect.size
        : cfgService::isWidgetType(ewtNowWidget)           ? nowRect.size
                                                           : clockRect.size;
    if (isAtLeast(10)) {
        if (m_context)
            m_context->setWidgetLargestAvailableDisplayMode(WidgetExtensionContext::kDisplayModeExpanded);
    } else {
        setPreferredContentSize(size);
    }
    bool multi = isAtLeast(10) && cfgService::isWidgetType(ewtClockWidget);
    if (multi && (options & kUpdateMultiView)) {
        m_pMultiView_ = widgetMultiView::create(clockRect);
        setRootView(m_pMultiView_);
    }
    if (options & kUpdateContent) {
        bool expanded = isExpanded();
        bool modes = isAtLeast(10);
        // From system 10 on, a clock widget gets just one control here: the clock when expanded,
        // the day forecast when compact. Below 10 it gets the clock and no forecast.
        if (cfgService::isWidgetType(ewtClockWidget) && !(modes && !expanded))
            createClockInRect(clockRect);
        // The day and now widgets have one control for both display modes, so
        // one first built expanded gets it too.
        if ((multi && !(modes && expanded)) || cfgService::isWidgetType(ewtDayWidget))
            createForecastInRect(dayRect);
        if (cfgService::isWidgetType(ewtNowWidget))
            createNowInRect(dayRect);
    }
    // If nothing above has supplied a root view, a plain one of the chosen size carries the status
    // line and the tap recogniser.
    if (!rootView())
        setRootView(zx::View::create(zx::Rect(zx::Point(), size)));
    if (!m_plblStatus_) {
        bool expanded = !isAtLeast(10) || isExpanded();
        m_plblStatus_ = zx::Label::create(statusLabelRect(size, expanded));
        m_plblStatus_->setTextColor(cfg->getWidgetColorScheme() == 1 ? zx::Color::white() : zx::Color::black());
        m_plblStatus_->setTextAlignment(zx::TextAlignment::Center);
        bool now = cfgService::isWidgetType(ewtNowWidget);
        m_plblStatus_->setFont(cfgScreen::defaultFontOfSize(9.0f, now ? 12.0f : 6.0f));
        if (m_strLoadNotice)
            m_plblStatus_->setText(*m_strLoadNotice);
    }
    attachStatusLabel();
    // The day widget's line shows in expanded display only.
    if (isAtLeast(10) && !m_pMultiView_ && !cfgService::isWidgetType(ewtNowWidget))
        setStatusLabelHidden(!isExpanded());
    if (!isAtLeast(10) && cfgService::isWidgetType(ewtClockWidget))
        return;
    installTapGesture();
}

// Puts the label straight on the root view when transparency is disabled or the colour scheme is
// 1, and otherwise inside a vibrancy view. The vibrancy view is built once.
void TodayViewController::attachStatusLabel()
{
    auto* root = rootView();
    if (!root || !m_plblStatus_)
        return;
    auto cfg = cfgService::sharedCfgService();
    if (cfgService::isAccessibilityTransparencyDisabled() || cfg->getWidgetColorScheme() == 1) {
        root->addSubview(m_plblStatus_);
        root->bringSubviewToFront(m_plblStatus_.get());
        return;
    }
    // The label already sits in the vibrancy view and its frame is relative to it. Going on would
    // take that frame for a position in the root view and move the line to the corner.
    if (m_plblVibrantStatus_)
        return;
    // The primary look on every system: the secondary one lets so much of the
    // panel through that the line falls below a readable contrast (about 2:1).
    auto effect = zx::VibrancyEffect::panelPrimaryEffect();
    m_plblVibrantStatus_ = zx::VisualEffectView::create(effect);
    // The order matters: the effect view takes over the label's place in the root view, and only
    // then does the label get the effect view's bounds.
    m_plblVibrantStatus_->setFrame(m_plblStatus_->frame());
    m_plblStatus_->setFrame(m_plblVibrantStatus_->bounds());
    m_plblVibrantStatus_->contentView()->addSubview(m_plblStatus_);
    root->addSubview(m_plblVibrantStatus_);
}

void TodayViewController::installTapGesture()
{
    auto* root = rootView();
    if (!root)
        return;
    // updateView() can run again on the same root view; without removing the earlier recogniser
    // one tap would call showInfo() twice.
    if (m_pTapGesture_) {
        root->removeGestureRecognizer(m_pTapGesture_.get());
        m_pTapGesture_->setDelegate(nullptr);
        m_pTapGesture_.reset();
    }
    // The controller owns the recogniser and the recogniser owns this closure, so a strong
    // reference would keep all of them alive for good.
    std::weak_ptr<TodayViewController> weak = self();
    m_pTapGesture_ = zx::TapGestureRecognizer::create([weak](zx::GestureRecognizer&) {
        if (auto controller = weak.lock())
            controller->showInfo();
    });
    m_pTapGesture_->setNumberOfTapsRequired(1);
    m_pTapGesture_->setNumberOfTouchesRequired(1);
    // Touches still reach the controls under the finger.
    m_pTapGesture_->setCancelsTouchesInView(false);
    m_pTapGesture_->setDelegate(this);
    root->addGestureRecognizer(m_pTapGesture_);
}

void TodayViewController::setStatusLabelHidden(bool hidden)
{
    if (m_plblVibrantStatus_)
        m_plblVibrantStatus_->setHidden(hidden);
    if (m_plblStatus_)
        m_plblStatus_->setHidden(hidden);
}

// Takes a rectangle in the root view's coordinates. Inside a vibrancy view the label fills its
// container, so the container is what moves.
void TodayViewController::placeStatusLabel(const zx::Rect& rect)
{
    if (m_plblVibrantStatus_) {
        m_plblVibrantStatus_->setFrame(rect);
        if (m_plblStatus_)
            m_plblStatus_->setFrame(m_plblVibrantStatus_->bounds());
        return;
    }
    if (m_plblStatus_)
        m_plblStatus_->setFrame(rect);
}

void TodayViewController::viewDidLoad()
{
    if (!isAtLeast(10))
        return;
    auto* root = rootView();
    if (!root)
        return;
    root->setBackgroundColor(zx::Color::clear());
    if (cfgService::sharedCfgService()->getWidgetColorScheme() != 1)
        return;
    auto blur = zx::VisualEffectView::create(zx::BlurEffect::effectWithStyle(zx::BlurEffectStyle::Dark));
    blur->setFrame(root->bounds());
    // Keeps the backdrop covering the root view when a change of display mode resizes it.
    blur->setAutoresizingMask(kFlexibleSize);
    root->addSubview(blur);
    root->sendSubviewToBack(blur.get());
}

// ---- Appearing and disappearing

void TodayViewController::viewWillAppear(bool animated)
{
    // The display mode is settled first, and then a clock widget gets the content that loadView()
    // left out.
    if (isAtLeast(10)) {
        checkMultivewDisplayMode(activeDisplayMode());
        if (cfgService::isWidgetType(ewtClockWidget))
            updateView(kUpdateContent);
    }
    if (m_pClockCtrl_)
        m_pClockCtrl_->stopTimer(0);
    // A refused start calls failed() on this controller before returning, so a published fix taken
    // there is in place before the controls reload.
    startTracking();
    if (m_pClockCtrl_)
        m_pClockCtrl_->reloadDataFast();
    if (m_pForecastCtrl_)
        m_pForecastCtrl_->reloadDataFast();
    if (m_pNowForecastCtrl_)
        m_pNowForecastCtrl_->reloadDataFast();
}

void TodayViewController::startTracking()
{
    // A tracker left from an appearance without a disappearance stops first,
    // so that no two trackers report to this controller.
    stopTracking();
    // Only a follow-me location needs the device's position; for a fixed place, or none, no
    // tracker is made.
    auto location = widgetLocation();
    if (!location.found || !cfgService::isFollowByLocation(location.code))
        return;
    m_pLocationTracker_ = LocationTracker::create();
    // The receiver is set before the start, because started() and a refusal are reported during
    // the call.
    m_pLocationTracker_->setM_pLocationStatus(this);
    m_pLocationTracker_->startLocationTracking();
}

// Stops while still the receiver, so stopped() arrives, and then clears the pointer: a pending
// geocoding answer can keep the tracker alive after the release here. Does nothing without a
// tracker, so its callers need not check.
void TodayViewController::stopTracking()
{
    if (!m_pLocationTracker_)
        return;
    m_pLocationTracker_->stopLocationTracking();
    m_pLocationTracker_->setM_pLocationStatus(nullptr);
    m_pLocationTracker_.reset();
}

void TodayViewController::viewWillDisappear(bool animated)
{
    if (m_pClockCtrl_)
        m_pClockCtrl_->stopTimer(1);
    stopTracking();
}

void TodayViewController::didReceiveMemoryWarning()
{
    cleanupControls();
}

void TodayViewController::cleanupControls()
{
    // Only the multi view can hold a hidden control beside the visible one; in other widgets there
    // is nothing to spare.
    if (!cfgService::isWidgetType(ewtClockWidget) || !m_pMultiView_)
        return;
    if (m_pForecastCtrl_ && m_pForecastCtrl_->isHidden())
        removeForecast();
    if (m_pClockCtrl_ && m_pClockCtrl_->isHidden())
        removeClock();
}

void TodayViewController::cleanup()
{
    // The controls go before the multi view that hosts them. That view is also the root view, so
    // the root is dropped with it.
    removeForecast();
    removeNowForecast();
    removeClock();
    if (m_pMultiView_) {
        m_pMultiView_.reset();
        setRootView(nullptr);
    }
    // Stopping still reports stopped() to this controller, at a point where the controls are
    // already gone.
    stopTracking();
}

// ---- The widget's location

TodayViewController::WidgetLocation TodayViewController::widgetLocation()
{
    auto cfg = cfgService::sharedCfgService();
    // The location chosen for the widget goes first, then the one at the current city position. If
    // neither exists, the empty result tells callers so through its found field.
    auto location = cfg->getLocationObjectWithWidget();
    if (!location)
        location = cfg->getLocation(cfg->getCityPosition());
    if (!location)
        return {};
    return { location->m_pCode(), location->m_pGUID(), location->m_pName(), true };
}

int TodayViewController::widgetLocationIndex()
{
    auto cfg = cfgService::sharedCfgService();
    int index = cfg->getLocationIndexWithWidget();
    // A negative index means that the widget has no location of its own; the fallback is the same
    // as in widgetLocation().
    return index < 0 ? cfg->getCityPosition() : index;
}
