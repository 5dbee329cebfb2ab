/*
 * Builds one location's forecast page and keeps its feed current. Creation makes the day strip
 * and, outside the compact modes, an optional detail pager with two arrows and the page tabs;
 * later size changes only move these. A reload copies its inputs from the page, does the feed work
 * on those copies, and returns through a weak handle to Load, which fills the strip and renews the
 * place name, codes and feed time. Status and place name go to a delegate; the name is reported
 * once until it changes or a forced reload re-arms it.
 */
#include "forecast/forecastCtrl.h"

#include "forecast/ctrlDays.h"
#include "screen-parts/ctrlItem.h"
#include "screen-parts/efcMode.h"
#include "screen-parts/forecastCommon.h"

#include "controls/TransitionImageView.h"
#include "feeds/FeedAge.h"
#include "feeds/cityCode.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "screen-parts/clockStatusNotify.h"
#include "screen-parts/weatherServiceFeed.h"
#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ViewActivation.h"
#include "platform/views/ViewAnimationOptions.h"
#include "settings/eclColorScheme.h"
#include "settings/ewtWidgetType.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>

using namespace forecast_ui;

namespace {

// Turns an empty string into nullopt, so the fields Load fills have one form of "no value" and can
// be tested for presence alone.
forecastCtrl::Text nonEmpty(const std::optional<std::string>& text)
{
    if (text && !text->empty())
        return text;
    return std::nullopt;
}

// Asks about the running program, not a page: a page in a widget mode inside the application still
// gives false.
bool isWidgetBuild()
{
    return cfgService::getWidgetType() != ewtApplication;
}

// What a reader calls the pager's pages, in their order.
constexpr int kPageTabCount = 3;
// These are keys for translateFrom, and a name's position is the index its tab passes to
// setDetail, so the order must stay that of the pager.
constexpr const char* kPageTabNames[kPageTabCount] = { "Weather", "Details", "Events" };

// A page of the pager as the keyboard and a reader meet it: a page tab,
// selected while its page shows (the events page also when pulled further
// up). It takes no touches, so that a drag of the pager starts anywhere;
// Enter brings its page as a drag would.
class DetailPageTab : public zx::View, public zx::ActivatedByItself {
public:
    // Keeps a plain pointer to the page, which is why the page's destructor has to call detach on
    // each tab.
    DetailPageTab(forecastCtrl& page, int index)
        : m_page(&page)
        , m_index(index)
    {
        setUserInteractionEnabled(false);
    }
    // The page going: the tab, which may outlive it for a moment, leads nowhere.
    void detach() { m_page = nullptr; }
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::PageTab; }
    bool isAccessibilityFocusable() const override { return true; }
    bool isAccessibilityEnabled() const override { return true; }
    bool isAccessibilitySelected() const override
    {
        // A last detail of 3 is clamped to 2, which keeps the events tab selected. Without a page
        // or pager the result is -1, which matches no tab.
        int shown = m_page && m_page->m_pDetails() ? std::min(m_page->m_pDetails()->m_edtLast(), 2) : -1;
        return shown == m_index;
    }
    void activateItself() override
    {
        if (m_page)
            m_page->setDetail(m_index, true);
    }

private:
    forecastCtrl* m_page;
    int m_index;
};

} // namespace

// ---- Class operations --------------------------------------------------------------------------

double forecastCtrl::getSH()
{
    return ctrlItem::stripHeight(false);
}

// Passes true, as the layout does for compact modes, so this is also the height of a compact
// page's strip.
double forecastCtrl::getSH_PortraitOnly()
{
    return ctrlItem::stripHeight(true);
}

double forecastCtrl::getGHEIGHT(bool ignoreLandscape)
{
    return ctrlItem::curveHeight(ignoreLandscape);
}

std::optional<uint32_t> forecastCtrl::feedDisableOptionsForMode(int mode, bool widgetBuild)
{
    // In a widget build the mode cannot yield nullopt: whatever is not one of the two named modes,
    // map modes included, gets 763.
    if (widgetBuild)
        return mode == efcNowWidget ? 749u : mode == efcMultiViewWidget ? 765u : 763u;
    // In the application efcDayWidget is not in this list, so it ends at nullopt like the main
    // screen, and reload then takes the settings' choice.
    if (mode == efcMapDays || mode == efcMapNow || mode == efcMapHours || mode == efcMultiViewWidget
        || mode == efcNowWidget)
        return 761u;
    return std::nullopt;
}

// ---- Creation and layout -----------------------------------------------------------------------

forecastCtrl::forecastCtrl(const zx::Rect& frame, int mode, Text location, Text locationGUID,
    std::shared_ptr<cfgService> cfg, Text selectAlertTitle, int colorScheme)
    : zx::View(frame)
    , m_pstrLocation_(std::move(location))
    , m_pCfgService(std::move(cfg))
    , m_pstrRemoteAlertTitle_(std::move(selectAlertTitle))
    , m_eclColorScheme(colorScheme)
    , m_efcMode_(mode)
{
    m_dCreatedTime_ = zx::Clock::timeNow();
    // Reloads request the feed by this GUID, so a page without one uses its location code. It is
    // read from the member because the parameter was already moved from; the same holds for
    // m_pCfgService below.
    m_pstrLocationGUID_ = locationGUID ? locationGUID : m_pstrLocation_;
    m_edSelectionOptions_ = m_pCfgService ? m_pCfgService->getSelectionOption() : 0;
    setOpaque(false);
}

// The way to get a usable page: the constructor only stores values, and a later layout pass moves
// children but does not make them.
std::shared_ptr<forecastCtrl> forecastCtrl::create(const zx::Rect& frame, int mode, Text location, Text locationGUID,
    std::shared_ptr<cfgService> cfg, Text selectAlertTitle, int colorScheme)
{
    auto page = std::make_shared<forecastCtrl>(frame, mode, std::move(location), std::move(locationGUID),
        std::move(cfg), std::move(selectAlertTitle), colorScheme);
    // The children keep a plain pointer to the page, so they are made once it is shared.
    page->initWithFrameEx(frame, false);
    return page;
}

std::shared_ptr<IMapForecastPanel> forecastCtrl::createForMapPoint(
    const zx::Rect& frame, int mode, const Text& location, const Text& locationGUID)
{
    return create(frame, mode, location, locationGUID, cfgService::sharedCfgService(), std::nullopt, eclLight);
}

forecastCtrl::~forecastCtrl()
{
    // Reloads are stopped before the children are taken down, because their results end in Load,
    // which writes to the strip.
    m_reloader.cancel();
    if (m_pDaysCtrl_) {
        m_pDaysCtrl_->stopTimer();
        m_pDaysCtrl_->removeFromSuperview();
    }
    for (const auto& tab : m_pageTabs) {
        // createChildren fills m_pageTabs with DetailPageTab objects, which the static_cast relies
        // on. Anything else put in this list would break it.
        static_cast<DetailPageTab&>(*tab).detach();
        tab->removeFromSuperview();
    }
    if (m_pDetails_) {
        // The pager is shared and may outlive the page, so it must not keep pointers to delegates
        // it could still call.
        m_pDetails_->setDetailChangedDelegate(nullptr);
        m_pDetails_->setStatusDelegate(nullptr);
        if (auto view = m_pDetails_->pagerView())
            view->removeFromSuperview();
    }
}

// False is for the single call from create. A second one would add another strip and another set
// of tabs; size changes pass true.
void forecastCtrl::initWithFrameEx(const zx::Rect& frame, bool updateSize)
{
    if (!updateSize)
        createChildren(frame);
    else
        layoutChildren(frame);
}

void forecastCtrl::createChildren(const zx::Rect& frame)
{
    double W = frame.size.width;
    double H = frame.size.height;
    bool compact = isCompactMode(m_efcMode_);
    double S = ctrlItem::stripHeight(compact);
    // A compact strip starts at the top; otherwise it ends at the page's lower edge. With H 600
    // and S 120, stripTop is 480.
    double stripTop = compact ? 0 : H - S;
    m_pDaysCtrl_ = ctrlDays::create({ 0, stripTop, W, S }, this, m_efcMode_, m_eclColorScheme);
    addSubview(m_pDaysCtrl_);
    // In these two modes the strip is made but hidden, so Load and setBadgeTemp can treat it as in
    // the other modes.
    if (m_efcMode_ == efcMapNow || m_efcMode_ == efcNowWidget)
        m_pDaysCtrl_->setHidden(true);
    if (compact)
        return;

    // The pager is optional: with no factory, or one that returns null, the page goes on without
    // it. It gets the full page size and lies under the strip.
    if (auto factory = zx::appHook(&Hooks::detailPagerFactory)) {
        m_pDetails_ = factory(
            { 0, 0, W, H }, *this, CTessalyLanguage::sharedLanguage(), m_pCfgService, m_efcMode_, m_eclColorScheme);
    }
    if (m_pDetails_) {
        m_pDetails_->setDetailChangedDelegate(this);
        if (auto view = m_pDetails_->pagerView())
            insertSubviewBelowSubview(view, m_pDaysCtrl_.get());
    }
    // These modes get no arrows or tabs, so layoutArrows has to cope with null icons on later size
    // changes.
    if (m_efcMode_ == efcMapNow || m_efcMode_ == efcNowWidget)
        return;
    // The icon called ScrollDown is the upper arrow: it takes the "up" image and is placed under
    // the header. ScrollUp is the lower one, just above the strip.
    m_pScrollDownIcon = TransitionImageView::create();
    m_pScrollDownIcon->setUserInteractionEnabled(false);
    m_pScrollDownIcon->setImage(cfgScreen::imageNamedForDevice(arrowImageName(true)), false);
    addSubview(m_pScrollDownIcon);
    m_pScrollUpIcon = TransitionImageView::create();
    m_pScrollUpIcon->setUserInteractionEnabled(false);
    m_pScrollUpIcon->setImage(cfgScreen::imageNamedForDevice(arrowImageName(false)), false);
    addSubview(m_pScrollUpIcon);
    auto language = CTessalyLanguage::sharedLanguage();
    for (int page = 0; page < kPageTabCount; ++page) {
        auto tab = std::make_shared<DetailPageTab>(*this, page);
        tab->setAccessibilityLabel(language->translateFrom(kPageTabNames[page]));
        m_pageTabs.push_back(tab);
        addSubview(tab);
    }
    layoutArrows(frame, stripTop);
}

std::string forecastCtrl::arrowImageName(bool upper) const
{
    if (upper)
        return m_eclColorScheme == eclDark ? "upw7" : "up7";
    return m_eclColorScheme == eclDark ? "downw7" : "down7";
}

void forecastCtrl::layoutArrows(const zx::Rect& frame, double stripTop)
{
    if (!m_pScrollDownIcon || !m_pScrollUpIcon)
        return;
    double w = s(23);
    double h = s(11);
    double x = frame.size.width / 2 - w / 2;
    m_pScrollDownIcon->setFrame({ x, static_cast<double>(cfgScreen::headerHeight()), w, h });
    // The arrow's lower edge touches the strip's top; on an iPad it reaches s(4) into the strip.
    // With stripTop 480, h 11 and s(4) equal to 4, y is 469, or 473 on an iPad.
    double y = stripTop - h + (cfgService::isIPad() ? s(4) : 0);
    m_pScrollUpIcon->setFrame({ x, y, w, h });
    layoutPageTabs(m_pScrollUpIcon->frame());
}

void forecastCtrl::layoutPageTabs(const zx::Rect& arrow)
{
    if (m_pageTabs.empty())
        return;
    // The tabs share the width equally: at a width of 300, three tabs are 100 wide and start at 0,
    // 100 and 200.
    double width = bounds().width() / double(m_pageTabs.size());
    for (size_t i = 0; i < m_pageTabs.size(); ++i)
        m_pageTabs[i]->setFrame({ double(i) * width, arrow.origin.y, width, arrow.size.height });
}

void forecastCtrl::layoutChildren(const zx::Rect& frame)
{
    double W = frame.size.width;
    double H = frame.size.height;
    bool compact = isCompactMode(m_efcMode_);
    double S = ctrlItem::stripHeight(compact);
    double stripTop = compact ? 0 : H - S;
    if (m_pDetails_) {
        if (auto view = m_pDetails_->pagerView())
            view->setFrame({ 0, 0, W, H });
    }
    if (m_pDaysCtrl_) {
        double top = stripTop;
        // A strip that was moved below the screen must not reappear because of a size change. Its
        // new regular origin is saved, while the strip itself is placed past the page's lower
        // edge.
        if (m_pDaysCtrl_->isMovedBelowScreen()) {
            m_savedDaysOrigin = { 0, stripTop };
            top = frame.maxY() + cfgScreen::appStatusHeightUnscaled();
        }
        m_pDaysCtrl_->setFrame({ 0, top, W, S });
        // The lower arrow and the tabs are placed from stripTop, so they follow the strip to
        // wherever it was put.
        stripTop = top;
    }
    if (compact)
        return;
    layoutArrows(frame, stripTop);
}

void forecastCtrl::layoutSubviews()
{
    zx::View::layoutSubviews();
    zx::Rect current = frame();
    // Children are laid out again only when the frame differs from the last one handled.
    // m_lastFrame starts empty, so the first pass goes through.
    if (m_lastFrame && *m_lastFrame == current)
        return;
    m_lastFrame = current;
    initWithFrameEx(current, true);
}

void forecastCtrl::didMoveToSuperview()
{
    // The place name cannot be reported while the page has no superview, so this is where a name
    // loaded earlier gets its chance.
    if (m_statusDelegate && superview()) {
        m_statusDelegate->statusChanged(m_esStatus_, getStatusString());
        fireLocationNameChanged();
    }
    detailShowArrows();
}

void forecastCtrl::willMoveToSuperview(zx::View* newSuperview)
{
    if (m_pDetails_)
        m_pDetails_->willChangeVisibility(newSuperview != nullptr);
}

// ---- Reloading ---------------------------------------------------------------------------------------

PageReloader::Reload<forecastCtrl::ReloadInputs, PageReloader::Outcome> forecastCtrl::reload(int option)
{
    // Every part reaches the page through its handle: one that went hears nothing.
    auto page = m_weakFactory.weak();
    // Takes everything the work needs from the page in one go, so runReload has no need to read
    // the page. If the page is gone, default inputs are returned.
    auto copy = [page, option] {
        forecastCtrl* self = page.get();
        if (!self)
            return ReloadInputs {};
        // Re-arms the place name report, so the next fireLocationNameChanged, for example from
        // viewActivated, sends the name even if it is unchanged.
        if (option == kReloadForced)
            self->m_blfireLocationNameChanged = false;
        ReloadInputs inputs { option, self->m_pstrLocationGUID_, self->m_expiredTime, isWidgetBuild(), std::nullopt };
        inputs.feedParts = feedDisableOptionsForMode(self->m_efcMode_, inputs.widget);
        // The settings decide only in the application and only for modes without a fixed value.
        // Without a settings store feedParts stays empty and the service is left as it is.
        if (!inputs.feedParts && !inputs.widget && self->m_pCfgService)
            inputs.feedParts = static_cast<uint32_t>(self->m_pCfgService->getFeedDisableOptions());
        return inputs;
    };
    auto work
        = [page](const ReloadInputs& inputs, const PageReloader::Job& job) { return runReload(page, inputs, job); };
    auto done = [page](const PageReloader::Outcome& outcome) {
        if (auto* self = page.get())
            self->reloadEnded(outcome);
    };
    return { copy, work, done };
}

// Static and fed with copies, since it may run off the main thread; feeds reach the page through
// job.onMain. It tries the stored copy, then downloads if needed, and returns loaded as 0 for
// none, 1 for current and 2 for a stale stored copy.
PageReloader::Outcome forecastCtrl::runReload(
    const zx::WeakPtr<forecastCtrl>& page, const ReloadInputs& inputs, const PageReloader::Job& job)
{
    using Status = PageReloader::Status;
    std::unique_ptr<clockFeedService> service;
    if (auto factory = zx::appHook(&Hooks::serviceFactory))
        service = factory();
    if (!service)
        service = std::make_unique<weatherServiceFeed>();
    int option = inputs.option;
    bool widget = inputs.widget;
    const Text& guid = inputs.guid;
    int expiry = inputs.expiry;
    if (inputs.feedParts)
        service->setFeedDisableOptions(*inputs.feedParts);

    // The lambda holds the feed by shared pointer, which keeps it alive until Load has run on the
    // main thread; Load itself gets a plain pointer.
    auto load = [&page, &job](std::shared_ptr<feedInfo> result) {
        job.onMain(page, [result](forecastCtrl& shown) { shown.Load(result.get()); });
    };
    int loaded = 0;
    bool storedHadFeedTime = false;
    bool storedFresh = false;
    bool hasStored = service->checkLocation(guid) == 1;
    // A forced reload does not look at the stored copy, so storedFresh and storedHadFeedTime stay
    // false and the checks after the download cannot prefer it.
    if (option == kReloadForced) {
        job.report(Status::Loading);
    } else if (hasStored) {
        job.report(Status::Loading);
        int expire = option == kReloadStoredOnly ? weatherService::kExpireAlways : expiry;
        auto stored = service->requestService(guid,
            option == kReloadFast ? weatherService::kOptionStoredIndexOnly : weatherService::kOptionStored, expire);
        if (stored) {
            // Must come before isFeedExpired is asked, so that the page's expiry is in place when
            // freshness is judged.
            if (widget)
                stored->setExpireTime(expiry);
            // Fresh means not expired and the lowest bit of the load result clear. An unexpired
            // feed with result 2 is fresh and gives loaded 1; with result 3 it is not and gives 2.
            storedFresh = !stored->isFeedExpired() && !(stored->m_FeedLoadResult() & 1);
            loaded = storedFresh ? 1 : 2;
            storedHadFeedTime = stored->getFeedTime().has_value();
        }
        // A fast reload uses the stored feed just to decide about the download and does not hand
        // it over. The flags above are read first because the pointer is moved away here.
        if (option != kReloadFast)
            load(std::move(stored));
    }

    // Stored-only does not download and forced does in any case. Normal and fast download when the
    // stored copy is absent or not fresh.
    bool download = option != kReloadStoredOnly && (option == kReloadForced || !storedFresh);
    if (download) {
        job.report(Status::Downloading);
        auto result = service->requestService(
            guid, weatherService::kOptionDownload, option == kReloadForced ? weatherService::kExpireAlways : expiry);
        if (result) {
            // A download without a feed time may not replace a stored copy that has one; loaded
            // then keeps the value the stored copy gave it.
            if (!result->getFeedTime() && storedHadFeedTime) {
                zx::logDebug("the download of %@ has no feed time; the stored copy stays", guid.value_or(""));
            } else if (result->isFeedExpired() && storedHadFeedTime && expiry != 0) {
                // The same applies to a download that is already expired, unless expiry is 0,
                // which switches this check off.
                zx::logDebug("the download of %@ is already expired; the stored copy stays", guid.value_or(""));
            } else {
                // Overwrites a 2 left by a stale stored copy, as the page now gets the downloaded
                // feed.
                loaded = 1;
                load(std::move(result));
            }
        } else if (widget) {
            // A widget is told of a failed download with a null feed, whereas in the application
            // the page keeps what it shows.
            load(nullptr);
        }
    }

    return PageReloader::Outcome::of(loaded, service->getLastErrorCode(), service->getLastErrorString());
}

void forecastCtrl::reloadEnded(const PageReloader::Outcome& outcome)
{
    if (outcome.noPosition)
        fireUpdateCurrentLocation();
    setStatus(kStatusCompleted, outcome.error);
}

// ---- Hand-over and status ----------------------------------------------------------------------

void forecastCtrl::Load(feedInfo* result)
{
    // Without a feed only the strip is told. Place name, codes and feed time stay those of the
    // last feed, so the status text goes on giving its age.
    if (!result) {
        if (m_pDaysCtrl_)
            m_pDaysCtrl_->Load(nullptr);
        else
            setNeedsDisplay();
    } else {
        auto forecast = result->m_pCityCode();
        if (m_pDaysCtrl_)
            m_pDaysCtrl_->Load(forecast);
        m_pstrLocationForeca_ = forecast ? nonEmpty(forecast->m_sLocCodeForeca()) : std::nullopt;
        m_pstrLocationWSI_ = forecast ? nonEmpty(forecast->m_sLocCodeWSI()) : std::nullopt;
        // Kept for the comparison below, since the name is cleared before the new feed is read. A
        // feed without a forecast leaves name and state empty.
        Text previous = m_pstrLocationName_;
        m_pstrLocationName_.reset();
        m_pstrLocationState_.reset();
        if (forecast) {
            auto [name, state] = forecast->getPlaceNameAndState();
            m_pstrLocationName_ = nonEmpty(name);
            m_pstrLocationState_ = nonEmpty(state);
        }
        // The flag may still be set from the old name, so it is cleared first, or the new name
        // would not be reported. The location codes are already updated and go out with it.
        if (previous != m_pstrLocationName_) {
            m_blfireLocationNameChanged = false;
            fireLocationNameChanged();
        }
        m_dtFeedTime_ = result->getFeedTime();
    }
    if (m_pDaysCtrl_)
        m_pDaysCtrl_->setBadgeTemp(m_blBadgeTemp, m_iPushNegative, m_iPushFormat2, m_blPushFeelsLike);
    setNeedsDisplay();
}

void forecastCtrl::setStatus(int status, const Text& error)
{
    // Stored before the report, because getStatusString reads it. An error text takes the place of
    // the age text.
    m_esStatus_ = status;
    if (m_statusDelegate)
        m_statusDelegate->statusChanged(status, error ? error : getStatusString());
}

forecastCtrl::Text forecastCtrl::ageText(double seconds)
{
    return FeedAge::text(seconds, FeedAge::Style::Hours);
}

forecastCtrl::Text forecastCtrl::getStatusString() const
{
    auto feedTime = m_dtFeedTime_ ? std::optional(m_dtFeedTime_->timeIntervalSince1970()) : std::nullopt;
    return FeedAge::statusText(m_esStatus_, feedTime, FeedAge::Style::Hours);
}

// The delegate is not owned and must be reset before it goes. Setting it reports nothing; it first
// hears from the page at the next status change, activation or move to a superview.
void forecastCtrl::setStatusDelegate(clockStatusNotify* delegate)
{
    m_statusDelegate = delegate;
    if (m_pDetails_)
        m_pDetails_->setStatusDelegate(delegate);
}

void forecastCtrl::viewActivated()
{
    if (m_statusDelegate)
        m_statusDelegate->statusChanged(m_esStatus_, getStatusString());
    fireLocationNameChanged();
}

void forecastCtrl::fireLocationNameChanged()
{
    // The flag is untouched when this returns, so a report that came too early is made by a later
    // call.
    if (isWidgetBuild() || m_blfireLocationNameChanged || !m_statusDelegate || !superview())
        return;
    // With this setting on, a report without a place name is held back until a feed brings one.
    if (cfgService::disableAPPLEGEO(m_pCfgService.get()) && !m_pstrLocationName_)
        return;
    // Set before the call, so that a delegate which leads back here does not get a second report.
    m_blfireLocationNameChanged = true;
    m_statusDelegate->locationNameChanged(
        m_pstrLocationGUID_, m_pstrLocationWSI_, m_pstrLocationForeca_, m_pstrLocationName_, m_pstrLocationState_);
}

void forecastCtrl::fireUpdateCurrentLocation()
{
    if (m_statusDelegate && superview())
        m_statusDelegate->updateCurrentLocationRequest(m_pstrLocationGUID_);
}

void forecastCtrl::showNextView(int direction)
{
    if (m_statusDelegate)
        m_statusDelegate->showNextView(direction);
}

void forecastCtrl::showInfo()
{
    if (!m_statusDelegate)
        return;
    int kind = 0;
    // Kind 1 is for the day and multi-view widgets while they have no location code; all other
    // cases pass 0.
    if ((m_efcMode_ == efcDayWidget || m_efcMode_ == efcMultiViewWidget) && !m_pstrLocation_)
        kind = 1;
    m_statusDelegate->showInfo(kind);
}

std::string forecastCtrl::getWeatherDescription()
{
    auto cfg = cfgService::sharedCfgService();
    Text name;
    // The name comes from the city position in the shared settings, which need not be this page's
    // location. A negative position or an unnamed entry falls back on the name from the page's
    // feed.
    int position = cfg->getCityPosition();
    if (position >= 0) {
        if (auto location = cfg->getLocation(position))
            name = location->m_pName();
    }
    if (!name)
        name = m_pstrLocationName_;
    // With the name Oslo and an untranslated "Weather", the text starts "#Weather #Oslo "; the
    // selected tile's description follows if there is such a tile.
    std::string text = zx::format("#%@ #%@ ", translated("Weather"), name.value_or(""));
    if (m_pDaysCtrl_) {
        if (ctrlItem* tile = m_pDaysCtrl_->getItemAt(m_iSelected_))
            text += tile->getWeatherDescription();
    }
    return text;
}

void forecastCtrl::setBadgeTemp(bool badgeTemp, int pushNegative, int pushFormat2, bool pushFeelsLike)
{
    // The values are kept as well as passed on, because Load gives them to the strip again after
    // each feed.
    m_blBadgeTemp = badgeTemp;
    m_iPushNegative = pushNegative;
    m_iPushFormat2 = pushFormat2;
    m_blPushFeelsLike = pushFeelsLike;
    if (m_pDaysCtrl_)
        m_pDaysCtrl_->setBadgeTemp(badgeTemp, pushNegative, pushFormat2, pushFeelsLike);
}
