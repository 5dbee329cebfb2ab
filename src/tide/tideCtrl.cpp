/*
 * Runs the tide page: it owns the graph and, in widget builds, also the dial, the day table and
 * the tab bar that switches between them. A reload copies the page's fields on the main thread,
 * asks the service for stored data and then, if needed, for a download, and hands the feeds back
 * to Load, which fills the views on show. The chosen day is kept in the stored location, where
 * both the reload and Load look it up. Status and place name go on to the status delegate, the
 * name once until it changes or a forced reload starts.
 */
#include "tide/tideCtrl.h"

#include "settings/ewtWidgetType.h"
#include "tide/UILineChartViewController.h"
#include "tide/UITideRoundCtrl.h"
#include "tide/UITideVerticalCtrl.h"
#include "tide/etcvVersion.h"

#include "controls/UISimpleTab.h"
#include "controls/conformsToClockStatusNotify.h"
#include "feeds/FeedAge.h"
#include "feeds/cityCode.h"
#include "feeds/feedInfo.h"
#include "feeds/sWxMapParams.h"
#include "feeds/tideParser.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "screen-parts/clockStatusNotify.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Calendar.h"
#include "platform/base/Format.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/URLLauncher.h"

#include <cmath>

namespace {

tideCtrl::Text nonEmpty(const tideCtrl::Text& text)
{
    // Makes an empty text the same as a missing one, so the name fallbacks in Load have a single
    // case to test.
    return text && !text->empty() ? text : std::nullopt;
}

bool isWidgetBuild()
{
    return cfgService::getWidgetType() != ewtApplication;
}

} // namespace

void tideCtrl::registerWithEventsPanel(zx::AppContext& context)
{
    context.hooks<ITideDisplay::Hooks>().factory = [](const zx::Rect& frame) -> std::shared_ptr<ITideDisplay> {
        return tideCtrl::create(frame, std::nullopt, std::nullopt);
    };
}

tideCtrl::tideCtrl(const zx::Rect& frame, Text location, Text locationGUID, Text name, int32_t version)
    : zx::View(frame)
{
    initWithFrameExWithOptions(frame, std::move(location), std::move(locationGUID), std::move(name), false, version);
}

tideCtrl::~tideCtrl()
{
    // The parts are held by shared pointers and may outlive the page, while their delegate is a
    // plain pointer to it. The reload is cancelled and the links are cut here, or a late call
    // would reach a page that is gone.
    m_reloader.cancel();
    if (m_pTideGraph)
        m_pTideGraph->setDelegate(nullptr);
    if (m_pRoundCtrl) {
        m_pRoundCtrl->stopTimer(true);
        m_pRoundCtrl->setDelegate(nullptr);
    }
    if (m_pVerticalCtrl)
        m_pVerticalCtrl->setDelegate(nullptr);
    if (m_pBar)
        m_pBar->setDelegate(nullptr);
}

void tideCtrl::initWithFrameExWithOptions(
    const zx::Rect& frame, Text location, Text locationGUID, Text name, bool updateSize, int32_t version)
{
    m_etcv_ = version;
    // An empty frame makes this a page without a graph for good: nothing here sets the mode back,
    // and later size changes return early below.
    if (frame.isEmpty())
        m_etdc_ = kWithoutGraph;
    // The compact page keeps no strip at the bottom. On a phone the full page leaves 51, so
    // without a header a frame 480 high gives the views 429.
    double bottom = version == 1 ? 0 : (cfgService::isIPad() ? 50 : 51);
    double top = isWidgetBuild() && version != 1 ? cfgScreen::headerHeight() : 0;
    zx::Rect graphFrame(0, top, frame.width(), frame.height() - bottom - top);
    // With updateSize the existing views just get new frames, and the location, GUID and name
    // arguments are not read. The first call passes false and builds the views once; building
    // again on a resize would add a second set of subviews.
    if (updateSize) {
        if (m_etdc_ != kWithGraph)
            return;
        for (auto* view :
            std::initializer_list<zx::View*> { m_pTideGraph.get(), m_pRoundCtrl.get(), m_pVerticalCtrl.get() }) {
            if (view)
                view->setFrame(graphFrame);
        }
        if (m_pBar)
            m_pBar->setFrame(zx::Rect(0, frame.height() - 50, frame.width(), bottom));
        if (m_pTideGraph && cfgService::isIPad())
            m_pTideGraph->layoutSubviewsForced();
        return;
    }
    setFrame(frame);
    m_CRC_ = 0;
    m_devOrientation = 0;
    m_esStatus_ = kStatusNone;
    m_pstrLocation_ = location;
    m_pstrLocationForeca_.reset();
    m_pstrLocationWSI_.reset();
    m_pstrLocationGUID_ = locationGUID ? locationGUID : location;
    m_pstrLocationName_ = name;
    m_dtFeedTime_.reset();
    m_expiredTime = 9;
    m_blfireLocationNameChanged = false;
    setOpaque(false);
    if (m_etdc_ != kWithoutGraph) {
        m_pTideGraph = UILineChartViewController::create(graphFrame, version);
        m_pTideGraph->setDelegate(this);
        addSubview(m_pTideGraph);
    }
    // Outside widget builds, and in the compact version, the graph is the whole page. The other
    // view pointers stay null, which is why they are tested before use throughout.
    if (!isWidgetBuild() || version == 1)
        return;
    if (m_pTideGraph)
        m_pTideGraph->setHidden(true);
    m_pRoundCtrl = UITideRoundCtrl::create(graphFrame, m_etdc_);
    m_pRoundCtrl->setDelegate(this);
    m_pRoundCtrl->setHidden(true);
    addSubview(m_pRoundCtrl);
    // Without a graph the dial is the last part built, and it stays hidden; Load fills it all the
    // same, by testing the mode next to the hidden flag.
    if (m_etdc_ == kWithoutGraph)
        return;
    m_pVerticalCtrl = UITideVerticalCtrl::create(graphFrame);
    m_pVerticalCtrl->setDelegate(this);
    m_pVerticalCtrl->setHidden(true);
    addSubview(m_pVerticalCtrl);
    m_pBar = UISimpleTabBar::create(zx::Rect(0, frame.height() - 50, frame.width(), bottom));
    m_pBar->setDelegate(this);
    addSubview(m_pBar);
    // Comes last: it selects a tab at once, and that shows or hides the views made above.
    loadTabs();
}

void tideCtrl::layoutSubviews()
{
    zx::View::layoutSubviews();
    // Only a new size lays the views out again (on a pad that rebuilds the chart).
    if (m_lastLayoutSize && *m_lastLayoutSize == frame().size)
        return;
    // Stored before the layout, so that a nested pass with the same size stops at the test above.
    m_lastLayoutSize = frame().size;
    layoutSubviewsForced();
}

void tideCtrl::layoutSubviewsForced()
{
    initWithFrameExWithOptions(frame(), m_pstrLocation_, m_pstrLocationGUID_, m_pstrLocationName_, true, m_etcv_);
}

// ---- Days ------------------------------------------------------------------------------------------

double tideCtrl::todayUTC(double now)
{
    return zx::Calendar::gmt().startOfDay(zx::Date(now)).timeIntervalSince1970();
}

double tideCtrl::todayLocal(double saveDate, int32_t localOffset)
{
    // The offset is added before the cut, so the result is the place's date written as 00:00 UTC,
    // not the moment of its local midnight. With -18000, 02:00 UTC on the 16th becomes 21:00 on
    // the 15th and gives the 15th.
    return zx::Calendar::gmt().startOfDay(zx::Date(saveDate + localOffset)).timeIntervalSince1970();
}

std::optional<int32_t> tideCtrl::locationOffset(const tideParser* tides)
{
    // A parser with neither tides nor astro data has not told the zone, so its offset is not
    // passed on as a known one.
    if (tides && (!tides->getTides().empty() || !tides->getAstro().empty()))
        return tides->getTimeZoneOffset();
    return std::nullopt;
}

// Today is the day at the tides' place: the device's zone may be a day
// ahead of it or behind.
double tideCtrl::chosenDay(const Text& guid, std::optional<int32_t> locationOffset, bool alwaysToday)
{
    auto store = cfgService::sharedCfgService();
    auto where = store->getLocation(store->getLocationIndex(guid));
    if (!where)
        return 0;
    double now = zx::Date::now().timeIntervalSince1970();
    bool fresh = alwaysToday || choiceExpired(where->m_dSaveDate(), now);
    // Until the tides tell the place's zone its today is a guess: the
    // computer's own day may be the place's tomorrow or yesterday, and a
    // kept guess would outlast the tides that arrive a moment later.
    if (fresh && !locationOffset)
        return todayUTC(now);
    // The offset is known here. The day is stored together with the time of the choice, so later
    // calls keep this day until that time has expired.
    if (fresh) {
        where->setM_dSaveDate(now);
        where->setM_dDate(todayLocal(now, *locationOffset));
        store->savePrefs();
    }
    double day = where->m_dDate();
    // The stored day may be any moment, such as the time of an event handed to requestTideDataFor;
    // 14:30 on the 15th becomes 00:00 on the 15th.
    if (locationOffset)
        day = zx::Calendar::gmt().startOfDay(zx::Date(day)).timeIntervalSince1970();
    return day;
}

// ---- Loading ---------------------------------------------------------------------------------------

void tideCtrl::Load(feedInfo* feed)
{
    m_dtFeedTime_.reset();
    m_CRC_ = 0;
    // Without a feed its time and checksum are forgotten, but the views keep what they show.
    if (!feed)
        return;
    auto tides = feed->m_tideItems();
    m_CRC_ = tides ? tides->getCRC() : 0;
    Text code = m_pstrLocation_;
    if (!code)
        code = feed->m_strLocation();
    // Hidden views are not filled, to save the work; a tab shown later has to get its data from
    // another load.
    if (m_pTideGraph && !m_pTideGraph->isHidden()) {
        if (m_etcv_ == etcvCompact) {
            m_pTideGraph->setM_blDetailsForDarkBackground(m_blDetailsForDarkBackground_);
            m_pTideGraph->setName(m_pstrLocationName_);
        }
        Text guid = m_pstrLocationGUID_ ? m_pstrLocationGUID_ : feed->m_strLocationGUID();
        // The last known offset is kept, so a later feed without tide data still finds its day in
        // the place's zone.
        if (auto offset = locationOffset(tides.get()))
            m_locationOffset_ = offset;
        double day = chosenDay(guid, m_locationOffset_, m_etcv_ == etcvCompact);
        m_pTideGraph->setLocation(code, m_pstrLocationName_, tides.get(), day);
        m_pTideGraph->loadView();
        m_pTideGraph->viewWillAppear(false);
    }
    if (m_pVerticalCtrl && !m_pVerticalCtrl->isHidden()) {
        m_pVerticalCtrl->setLocation(m_pstrLocation_, m_pstrLocationName_, tides.get(), 0);
        m_pVerticalCtrl->loadView();
    }
    if (m_pRoundCtrl && (!m_pRoundCtrl->isHidden() || m_etdc_ == kWithoutGraph)) {
        m_pRoundCtrl->setLocation(m_pstrLocation_, m_pstrLocationName_, tides.get(), 0);
        m_pRoundCtrl->loadView();
    }
    // Kept for the comparison below: the delegate hears of the name again when this feed changes
    // it, not on each load.
    Text oldName = m_pstrLocationName_;
    m_pstrLocationName_.reset();
    m_pstrLocationState_.reset();
    if (auto forecast = feed->m_pCityCode()) {
        m_pstrLocationForeca_ = nonEmpty(forecast->m_sLocCodeForeca());
        m_pstrLocationWSI_ = nonEmpty(forecast->m_sLocCodeWSI());
        m_pstrLocationName_ = nonEmpty(forecast->m_sLocNameG());
        m_pstrLocationState_ = nonEmpty(forecast->m_sLocStateG());
        // The name falls back in order: the G name, then the F name for provider 2 or the W name
        // for the others, then the plain one. The state is taken from the same source as the name,
        // except in the last step, which leaves it as it is.
        if (!m_pstrLocationName_) {
            bool second = cfgService::getProviderFromLocation(forecast->m_sLocCode()) == 2;
            m_pstrLocationName_ = nonEmpty(second ? forecast->m_sLocNameF() : forecast->m_sLocNameW());
            m_pstrLocationState_ = nonEmpty(second ? forecast->m_sLocStateF() : forecast->m_sLocStateW());
        }
        if (!m_pstrLocationName_)
            m_pstrLocationName_ = nonEmpty(forecast->m_sLocName());
    }
    if (oldName != m_pstrLocationName_) {
        m_blfireLocationNameChanged = false;
        fireLocationNameChanged();
    }
    m_dtFeedTime_ = feed->getFeedTime();
}

PageReloader::Reload<tideCtrl::ReloadInputs, PageReloader::Outcome> tideCtrl::reload(int32_t options)
{
    // The page's fields belong to the main thread: the reload copies what it
    // reads there as it starts, and works on the copies; every part reaches
    // the page through its handle, so one that went hears nothing.
    auto page = m_weakFactory.weak();
    auto copy = [page, options] {
        tideCtrl* self = page.get();
        // If the page is gone the inputs are the defaults; the parts that follow reach it through
        // the same weak handle and find nothing.
        return self ? self->reloadInputs(options) : ReloadInputs {};
    };
    auto work
        = [page](const ReloadInputs& inputs, const PageReloader::Job& job) { return runReload(page, inputs, job); };
    auto done = [page](const PageReloader::Outcome& outcome) {
        if (auto* self = page.get())
            self->reloadEnded(outcome);
    };
    return { copy, work, done };
}

tideCtrl::ReloadInputs tideCtrl::reloadInputs(int32_t options)
{
    // Lets the name be reported again when this reload completes, even if it is the same as
    // before.
    if (options == kReloadForced)
        m_blfireLocationNameChanged = false;
    m_expiredTime = 8;
    ReloadInputs inputs;
    inputs.options = options;
    inputs.guid = m_pstrLocationGUID_;
    inputs.expiry = m_expiredTime;
    inputs.etdc = m_etdc_;
    inputs.graphShown = m_pTideGraph && !m_pTideGraph->isHidden();
    inputs.tableShown = m_pVerticalCtrl && !m_pVerticalCtrl->isHidden();
    inputs.tableStart = m_pVerticalCtrl ? m_pVerticalCtrl->getStartDate() : 0;
    // The same condition as in Load: a page without a graph asks for dial data although its dial
    // is hidden.
    inputs.dialShown = m_pRoundCtrl && (!m_pRoundCtrl->isHidden() || m_etdc_ == kWithoutGraph);
    inputs.dialStart = m_pRoundCtrl ? m_pRoundCtrl->getStartDate() : 0;
    inputs.locationOffset = m_locationOffset_;
    return inputs;
}

PageReloader::Outcome tideCtrl::runReload(
    const zx::WeakPtr<tideCtrl>& page, const ReloadInputs& inputs, const PageReloader::Job& job)
{
    using Status = PageReloader::Status;
    int32_t options = inputs.options;
    auto store = cfgService::sharedCfgService();
    weatherService service;
    service.setFeedDisableOptions(uint32_t(store->getFeedDisableOptions()));
    sWxMapParams params;
    params.setM_dDateFrom(0);
    double now = zx::Date::now().timeIntervalSince1970();
    if (inputs.graphShown) {
        params.setM_iDaysAmount(9);
        auto where = store->getLocation(store->getLocationIndex(inputs.guid));
        if (where) {
            if (!choiceExpired(where->m_dSaveDate(), now)) {
                params.setM_dDateFrom(where->m_dDate());
            } else if (inputs.locationOffset) {
                where->setM_dDate(todayLocal(now, *inputs.locationOffset));
                where->setM_dSaveDate(now);
                store->savePrefs();
                params.setM_dDateFrom(where->m_dDate());
            } else {
                // Before the place's zone is known the UTC day is only asked
                // for (the answer starts a day earlier, so it holds the
                // place's day too); the load that learns the zone stores it.
                params.setM_dDateFrom(todayUTC(now));
            }
        } else {
            // No stored location means no chosen day, so the request starts from the present
            // moment.
            params.setM_dDateFrom(now);
        }
    }
    // The blocks for the table and the dial come after the graph's and overwrite its start and day
    // count; if several views were on show, the last block would win.
    if (inputs.tableShown) {
        params.setM_dDateFrom(inputs.tableStart);
        params.setM_iDaysAmount(35);
        params.setM_etroOptions(2);
    }
    if (inputs.dialShown) {
        params.setM_dDateFrom(inputs.dialStart);
        params.setM_iDaysAmount(35);
        params.setM_etroOptions(8);
        // In this mode the dial's start also becomes the stored day, and the request goes back to
        // 9 days and option 0.
        if (inputs.etdc == 1) {
            if (auto where = store->getLocation(store->getLocationIndex(inputs.guid))) {
                where->setM_dDate(inputs.dialStart);
                where->setM_dSaveDate(now);
                store->savePrefs();
            }
            params.setM_iDaysAmount(9);
            params.setM_etroOptions(0);
        }
    }

    // What the outcome reports: 0 for nothing loaded, 1 for current data, 2 for stored data that
    // is expired or carries an error. A download that is taken raises it to 1.
    int32_t loaded = 0;
    bool storedCurrent = false;
    bool storedError = false;
    bool storedHadTime = false;
    if (options != kReloadForced && service.checkLocation(inputs.guid) == 1) {
        job.report(Status::Loading);
        int32_t expire = options == kReloadStoredOnly ? 1 : inputs.expiry;
        auto stored = service.requestTideService(inputs.guid, 1, expire, &params);
        if (stored) {
            // Must come before isFeedExpired is asked below, which is to judge by the page's own
            // expiry.
            if (!isWidgetBuild())
                stored->setExpireTime(inputs.expiry);
            // These facts are read now because the feed is moved into the main-thread task further
            // down and cannot be asked afterwards.
            storedError = stored->getFeedError() != 0;
            storedCurrent = !stored->isFeedExpired() && !storedError && !(stored->m_FeedLoadResult() & 1);
            storedHadTime = stored->getFeedTime().has_value();
            loaded = storedCurrent ? 1 : 2;
        }
        // Posted even when nothing was stored: Load then gets null and clears the feed time and
        // checksum.
        job.onMain(
            page, [feed = std::shared_ptr<feedInfo>(std::move(stored))](tideCtrl& shown) { shown.Load(feed.get()); });
    } else if (options == kReloadForced) {
        job.report(Status::Loading);
    }
    // A current stored feed makes the download needless; an expired or faulty one is shown first
    // and then replaced if the download is good enough.
    bool download = options != kReloadStoredOnly && !(storedCurrent && !storedError);
    if (download) {
        job.report(Status::Downloading);
        bool forced = options == kReloadForced || storedError;
        auto result = service.requestTideService(inputs.guid, 2, forced ? 1 : inputs.expiry, &params);
        if (result) {
            // With no dated feed in store, whatever was downloaded is taken, even if it has no
            // time or is expired. Otherwise the download must have a time and be unexpired, unless
            // the expiry is 0, so that usable stored data is not replaced by worse.
            bool take = !storedHadTime;
            if (!take)
                take = result->getFeedTime().has_value() && (!result->isFeedExpired() || inputs.expiry == 0);
            if (take) {
                job.onMain(page,
                    [feed = std::shared_ptr<feedInfo>(std::move(result))](tideCtrl& shown) { shown.Load(feed.get()); });
                loaded = 1;
            }
        }
    }
    return PageReloader::Outcome::of(loaded, service.getLastErrorCode(), service.getLastErrorString());
}

void tideCtrl::reloadEnded(const PageReloader::Outcome& outcome)
{
    if (outcome.noPosition)
        fireUpdateCurrentLocation();
    // The status is completed after a failed reload too; the failure shows in the error text,
    // which replaces the usual status text.
    setStatus(kStatusCompleted, outcome.error);
}

void tideCtrl::requestTideDataFor(double date, int32_t options)
{
    bool keepDay = (options & (kKeepDay | kKeepDayDial)) != 0;
    // A date of 0, or an option that keeps the day, leaves the stored choice alone. Otherwise the
    // save time is renewed with the day, or the choice could count as expired and give way to
    // today.
    if (!keepDay && date != 0) {
        Text guid = m_pstrLocationGUID_;
        auto store = cfgService::sharedCfgService();
        if (auto where = store->getLocation(store->getLocationIndex(guid))) {
            where->setM_dDate(date);
            where->setM_dSaveDate(zx::Date::now().timeIntervalSince1970());
            // Saved before the reload starts, because runReload and then Load take the day from
            // the stored location.
            store->savePrefs();
        }
    }
    bool here = options & kOnCallingThread;
    if (options & kNormalReload) {
        if (here)
            startBackReloadData();
        else
            reloadDataBack();
        return;
    }
    if (here)
        startBackReloadDataForced();
    else
        reloadDataBackForced();
}

void tideCtrl::selectedDate(double date, zx::View*)
{
    // The graph's tab is chosen first: the reload asks for graph data, and Load fills the graph,
    // just when it is not hidden. The options of 0 below then store the date and force a reload.
    if (m_pBar)
        tabBarDidSelectTabAtIndex(*m_pBar, 0);
    requestTideDataFor(date, 0);
}

// ---- Status ----------------------------------------------------------------------------------------

void tideCtrl::setStatus(int32_t status, const Text& error)
{
    m_esStatus_ = status;
    if (conformsToClockStatusNotify(m_statusDelegate))
        m_statusDelegate->statusChanged(status, error ? error : getStatusString());
    if (status == kStatusCompleted)
        fireLocationNameChanged();
}

std::string tideCtrl::ageText(double seconds)
{
    return FeedAge::text(seconds, FeedAge::Style::DaysMinutesPastAMinute);
}

tideCtrl::Text tideCtrl::getStatusString() const
{
    auto feedTime = m_dtFeedTime_ ? std::optional(m_dtFeedTime_->timeIntervalSince1970()) : std::nullopt;
    return FeedAge::statusText(m_esStatus_, feedTime, FeedAge::Style::DaysMinutesPastAMinute);
}

void tideCtrl::reportStatus()
{
    if (!conformsToClockStatusNotify(m_statusDelegate))
        return;
    m_statusDelegate->statusChanged(m_esStatus_, getStatusString());
    // The name has its own guard, so this adds a report just when one is still due.
    fireLocationNameChanged();
}

void tideCtrl::viewActivated()
{
    reportStatus();
}

void tideCtrl::didMoveToSuperview()
{
    zx::View::didMoveToSuperview();
    // Also called on removal, when there is no superview. On being added it makes up for a name
    // that could not be reported while the page stood alone.
    if (superview())
        reportStatus();
}

void tideCtrl::fireLocationNameChanged()
{
    if (m_blfireLocationNameChanged || !conformsToClockStatusNotify(m_statusDelegate) || !superview())
        return;
    // Set before the call, so that a delegate that comes back here from its handler does not cause
    // a second report.
    m_blfireLocationNameChanged = true;
    m_statusDelegate->locationNameChanged(
        m_pstrLocationGUID_, m_pstrLocationWSI_, m_pstrLocationForeca_, m_pstrLocationName_, m_pstrLocationState_);
}

void tideCtrl::fireUpdateCurrentLocation()
{
    if (conformsToClockStatusNotify(m_statusDelegate) && superview())
        m_statusDelegate->updateCurrentLocationRequest(m_pstrLocationGUID_);
}

std::string tideCtrl::getWeatherDescription()
{
    auto store = cfgService::sharedCfgService();
    Text name = m_pstrLocationName_;
    int position = store->getCityPosition();
    // A negative position means no city is selected, and the page's own name stays. For a city
    // found in the store its name wins, even if that is missing, and the text then ends without
    // one.
    if (position >= 0) {
        if (auto where = store->getLocation(position))
            name = where->m_pName();
    }
    return zx::format("#%@ %@ ", translated("Weather"), name.value_or(""));
}

void tideCtrl::setupDisplayMode(int32_t orientation)
{
    if (orientation == 0 || orientation == 5 || orientation == 6 || orientation == m_devOrientation)
        return;
    m_devOrientation = orientation;
    // The graph is laid out by force here because the resize below does that on pads alone. Both
    // calls go past the size test in layoutSubviews, so an unchanged size is laid out as well.
    if (m_pTideGraph)
        m_pTideGraph->layoutSubviewsForced();
    layoutSubviewsForced();
}

void tideCtrl::stopTimer(bool stop)
{
    if (m_pRoundCtrl)
        m_pRoundCtrl->stopTimer(stop);
}

void tideCtrl::prepareForUnload()
{
    if (m_pTideGraph)
        m_pTideGraph->viewDidDisappear(false);
}

zx::Rect tideCtrl::getRectForInteraction() const
{
    return m_pTideGraph ? m_pTideGraph->getRectForInteraction() : frame();
}

std::optional<std::string> tideCtrl::getWatchAppData() const
{
    // Just the page without a graph has data for the watch, taken from its dial.
    if (m_etdc_ == kWithoutGraph && m_pRoundCtrl)
        return m_pRoundCtrl->getWatchAppData();
    return std::nullopt;
}

void tideCtrl::showInfo()
{
    if (conformsToClockStatusNotify(m_statusDelegate))
        m_statusDelegate->showInfo(0);
}

void tideCtrl::showNextView(bool next)
{
    if (conformsToClockStatusNotify(m_statusDelegate))
        m_statusDelegate->showNextView(next ? 1 : 0);
}

// ---- Widget tabs -----------------------------------------------------------------------------------

void tideCtrl::loadTabs()
{
    if (!m_pBar)
        return;
    // The order is fixed: showTab and both mode conversions count on 0 for the graph, 1 for the
    // dial and 2 for the table.
    m_pBar->setTabs({ UISimpleTab::initWithIconImageName("tidegraphbtn"),
        UISimpleTab::initWithIconImageName("tideroundbtn"), UISimpleTab::initWithIconImageName("tidetablebtn") });
    int mode = cfgService::sharedCfgService()->getTideGUIMode();
    // Modes 1, 2 and 3 are the tabs 0, 1 and 2; any other value, such as 0, opens the graph.
    int index = mode == 3 ? 2 : mode == 2 ? 1 : 0;
    if (size_t(index) >= m_pBar->tabs().size())
        index = 0;
    m_pBar->setSelectedTab(m_pBar->tabs()[size_t(index)].get(), false);
    // Shows the view that belongs to the tab. It also writes the mode back, so a stored 0 becomes
    // 1.
    tabBarDidSelectTabAtIndex(*m_pBar, index);
}

void tideCtrl::tabBarDidSelectTabAtIndex(UISimpleTabBar& bar, int index)
{
    if (!isWidgetBuild())
        return;
    if (size_t(index) < bar.tabs().size())
        bar.setSelectedTab(bar.tabs()[size_t(index)].get(), false);
    showTab(index);
    auto store = cfgService::sharedCfgService();
    store->setTideGUIMode(index == 0 ? 1 : index == 1 ? 2 : index == 2 ? 3 : 0);
    store->savePrefs();
}

void tideCtrl::showTab(int32_t index)
{
    if (!isWidgetBuild())
        return;
    if (m_pTideGraph)
        m_pTideGraph->setHidden(index != 0);
    if (m_pRoundCtrl)
        m_pRoundCtrl->setHidden(index != 1);
    if (m_pVerticalCtrl)
        m_pVerticalCtrl->setHidden(index != 2);
    // While the status is loading the graph's call is left out; Load makes the same call once it
    // has filled the visible graph.
    if (index == 0 && m_pTideGraph && m_esStatus_ != kStatusLoading)
        m_pTideGraph->viewWillAppear(true);
    if (index == 1 && m_pRoundCtrl)
        m_pRoundCtrl->viewWillAppear(true);
    if (index == 2 && m_pVerticalCtrl)
        m_pVerticalCtrl->viewWillAppear(true);
    // Repeated here for callers that come straight to showTab, so the bar follows the view. Unlike
    // a tap, such a call does not store the mode.
    if (m_pBar && size_t(index) < m_pBar->tabs().size())
        m_pBar->setSelectedTab(m_pBar->tabs()[size_t(index)].get(), false);
}

// ---- Web ---------------------------------------------------------------------------------------------

bool tideCtrl::webViewShouldStartLoadWithRequest(
    zx::WebView&, const std::string& url, zx::WebViewNavigationType navigationType)
{
    // Navigation of type Other stays in the web view; the remaining types, such as a clicked link,
    // are decided below.
    if (navigationType == zx::WebViewNavigationType::Other)
        return true;
    auto scheme = zx::URLLauncher::schemeOf(url);
    // A web address must have a host and one of the two schemes to be opened outside, while mailto
    // needs just its scheme. Anything else, such as a file address, is dropped: the view does not
    // load it and nothing opens.
    bool web = scheme && (*scheme == "http" || *scheme == "https") && zx::URLLauncher::hasHost(url);
    bool mail = scheme && *scheme == "mailto";
    if (web || mail)
        zx::Application::shared().openURL(url);
    return false;
}
