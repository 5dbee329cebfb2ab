/*
 * Runs the page for one location's air quality: it loads the feed, hands the current values to an
 * inner panel and tells a delegate the status and the location's name. A reload copies what it
 * needs from the page, works on that copy and returns to the page only through a weak handle. A
 * stored copy may be shown first and a download after it, both through Load, which also keeps the
 * names and feed time used by the status and name reports. The panel exists only for air stations,
 * so its pointer is checked before each use.
 */
#include "events/airQualityCtrl.h"

#include "events/airCtrl.h"
#include "events/airSectionCtrl.h"
#include "events/aqInfoCtrl.h"
#include "events/ctrlAir.h"
#include "feeds/FeedAge.h"
#include "feeds/cityCode.h"
#include "feeds/feedInfo.h"
#include "feeds/sWxParams.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "screen-parts/clockStatusNotify.h"
#include "settings/cfgService.h"
#include "settings/ewpProvider.h"
#include "settings/sLocation.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/ui/Screen.h"

namespace {

// Every feed part but the air quality, the archives and what the station lacks.
constexpr uint32_t kStationFeedDisable = 1 | 2 | 4 | 8 | 16 | 64 | 128;
// Passed as the expiry in place of the page's own when a reload is forced, is limited to stored
// data, or finds an error in the stored copy.
constexpr int kExpiryStale = 1;

// Treats an empty string like a missing one, so blank feed fields do not override better names or
// codes.
bool filled(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

} // namespace

// The type and map flag are set in the initialiser list because initWithFrameEx reads them to
// decide on and create the panel.
airQualityCtrl::airQualityCtrl(const zx::Rect& frame, const Text& station, bool darkMap)
    : zx::View(frame)
    , m_eactmMode(1)
    , m_eltLocationType_(kAirStation)
    , m_blDarkMap(darkMap)
{
    initWithFrameEx(frame, station, std::nullopt, false);
}

// The type comes from the saved location with this GUID. If there is none, the member keeps its
// default, and the panel is created only if the type is an air station.
airQualityCtrl::airQualityCtrl(const zx::Rect& frame, const Text& location, const Text& locationGUID)
    : zx::View(frame)
{
    if (locationGUID) {
        auto cfg = cfgService::sharedCfgService();
        int index = cfg->getLocationIndex(locationGUID);
        if (index >= 0) {
            if (auto saved = cfg->getLocation(index))
                m_eltLocationType_ = saved->m_eltLocationType();
        }
    }
    initWithFrameEx(frame, location, locationGUID, false);
}

airQualityCtrl::~airQualityCtrl()
{
    // The reload is cancelled and the delegate dropped before the panel is taken out, so neither
    // is called on while the page is being torn down.
    m_reloader.cancel();
    m_statusDelegate = nullptr;
    if (m_pAirInfoCtrl)
        m_pAirInfoCtrl->removeFromSuperview();
}

// Does two jobs. With updateSize true it only lays the panel out again and ignores the other
// arguments; with false, as the constructors call it, it resets the state and creates the panel.
void airQualityCtrl::initWithFrameEx(const zx::Rect& frame, const Text& location, const Text& guid, bool updateSize)
{
    if (updateSize) {
        if (m_pAirInfoCtrl)
            m_pAirInfoCtrl->updateLayout();
        return;
    }
    setBackgroundColor(zx::Color::clear());
    setOpaque(false);
    m_esStatus_ = kStatusNone;
    m_pstrLocation_ = location;
    m_pstrLocationForeca_.reset();
    m_pstrLocationWSI_.reset();
    // The GUID is the key for reloads. A station page has none, so the station's own text serves
    // as the key.
    m_pstrLocationGUID_ = guid ? guid : location;
    m_dtFeedTime_.reset();
    m_expiredTime = 9;
    m_blfireLocationNameChanged = false;
    m_devOrientation = 0;
    if (m_eltLocationType_ == kAirStation) {
        m_pAirInfoCtrl = aqInfoCtrl::create({ frame.origin, frame.size }, m_blDarkMap);
        addSubview(m_pAirInfoCtrl);
    }
}

void airQualityCtrl::layoutSubviews()
{
    initWithFrameEx(frame(), m_pstrLocation_, m_pstrLocationGUID_, true);
}

// ---- Reload ---------------------------------------------------------------------------------

PageReloader::Reload<airQualityCtrl::ReloadInputs, PageReloader::Outcome> airQualityCtrl::reload(int options)
{
    // Every part reaches the page through its handle: one that went hears nothing.
    auto page = m_weakFactory.weak();
    // Takes a snapshot of the page's fields, so the work below need not read the page. If the page
    // has gone, default inputs are returned.
    auto copy = [page, options] {
        airQualityCtrl* self = page.get();
        if (!self)
            return ReloadInputs {};
        // A forced reload lets the name be announced again, even if it turns out unchanged.
        if (options == kReloadForced)
            self->m_blfireLocationNameChanged = false;
        return ReloadInputs { options, self->m_pstrLocationGUID_, self->m_expiredTime, self->m_eltLocationType_ };
    };
    auto work
        = [page](const ReloadInputs& inputs, const PageReloader::Job& job) { return runReload(page, inputs, job); };
    auto done = [page](const PageReloader::Outcome& outcome) {
        if (auto* self = page.get())
            self->reloadEnded(outcome);
    };
    return { copy, work, done };
}

PageReloader::Outcome airQualityCtrl::runReload(
    const zx::WeakPtr<airQualityCtrl>& page, const ReloadInputs& inputs, const PageReloader::Job& job)
{
    using Status = PageReloader::Status;
    int options = inputs.options;
    auto service = std::make_unique<weatherService>();
    service->setM_ewfmMode(weatherService::kFileModeMap);
    // The station's bits are added to the configured ones, so a feed part switched off in the
    // settings stays off.
    service->setFeedDisableOptions(
        static_cast<uint32_t>(cfgService::sharedCfgService()->getFeedDisableOptions()) | kStationFeedDisable);
    auto parameters = [&inputs] {
        auto params = std::make_unique<sWxParams>();
        if (inputs.locationType == kAirStation)
            params->setM_type(sWxParams::kAirStation);
        return params;
    };
    // The lambda shares ownership of the result, which keeps it alive until the page has shown it.
    // A null result is passed on too, and Load then blanks the panel.
    auto load = [&page, &job](std::shared_ptr<feedInfo> result) {
        job.onMain(page, [result](airQualityCtrl& shown) { shown.Load(result.get()); });
    };

    bool hasStored = service->checkLocation(inputs.guid) == 1;
    bool storedFresh = false;
    bool storedError = false;
    bool storedHadFeedTime = false;
    // A forced reload never reads the stored copy, so the three stored flags stay false and the
    // download follows.
    if (options != kReloadForced && hasStored) {
        job.report(Status::Loading);
        auto params = parameters();
        int expiry = options == kReloadStoredOnly ? kExpiryStale : inputs.expiry;
        auto stored
            = service->requestServiceWithOptionsEx(inputs.guid, params.get(), weatherService::kOptionStored, expiry, 0);
        if (stored) {
            storedError = stored->getFeedError() != 0;
            // The stored copy spares the download only if it is unexpired, free of errors and
            // still matches the coordinates. If nothing came back, this stays false and the
            // download goes ahead.
            storedFresh = !stored->isFeedExpired() && !storedError
                && !(stored->m_FeedLoadResult() & feedInfo::kCoordinatesChanged);
            storedHadFeedTime = stored->getFeedTime().has_value();
        }
        // The flags are taken before this line because the move leaves the pointer empty.
        load(std::move(stored));
    } else if (options == kReloadForced) {
        job.report(Status::Loading);
    }

    if (options != kReloadStoredOnly && !storedFresh) {
        job.report(Status::Downloading);
        auto params = parameters();
        int expiry = options == kReloadForced || storedError ? kExpiryStale : inputs.expiry;
        auto result = service->requestServiceWithOptionsEx(
            inputs.guid, params.get(), weatherService::kOptionDownload, expiry, 0);
        // A download without a feed time is dropped if the stored copy had one, so a poor answer
        // does not wipe good values from the page.
        if (result && (result->getFeedTime() || !storedHadFeedTime)) {
            // A download that is still stale does not replace a stored copy on show.
            bool keepStored = result->isFeedExpired() && storedHadFeedTime && inputs.expiry != 0;
            if (!keepStored)
                load(std::move(result));
        }
    }

    return PageReloader::Outcome::of(0, service->getLastErrorCode(), service->getLastErrorString());
}

// Completion is reported whether or not the reload failed; an error text, if there is one, takes
// the place of the usual status text.
void airQualityCtrl::reloadEnded(const PageReloader::Outcome& outcome)
{
    if (outcome.noPosition)
        fireUpdateCurrentLocation();
    setStatus(kStatusCompleted, outcome.error);
}

// ---- Showing a feed -------------------------------------------------------------------------

void airQualityCtrl::Load(feedInfo* result)
{
    // Cleared before the checks, so a result without a forecast also leaves the status without a
    // feed time. The names from the last good load are kept in that case.
    m_dtFeedTime_.reset();
    if (!result || !result->m_pCityCode()) {
        if (m_pAirInfoCtrl)
            m_pAirInfoCtrl->Load(nullptr);
        return;
    }
    const cityCode& forecast = *result->m_pCityCode();
    m_pstrLocationForeca_ = filled(forecast.m_sLocCodeForeca()) ? forecast.m_sLocCodeForeca() : std::nullopt;
    m_pstrLocationWSI_ = filled(forecast.m_sLocCodeWSI()) ? forecast.m_sLocCodeWSI() : std::nullopt;

    // Moving from an optional does not empty it, so the reset is needed before the new name is
    // looked up.
    Text oldName = std::move(m_pstrLocationName_);
    m_pstrLocationName_.reset();
    m_pstrLocationState_.reset();
    // A blank argument leaves its field as it is, so a later source can supply a name without
    // erasing a state already found.
    auto take = [this](const Text& name, const Text& state) {
        if (filled(name))
            m_pstrLocationName_ = name;
        if (filled(state))
            m_pstrLocationState_ = state;
    };
    // The sources are tried in order and the first name found wins: this pair, then the provider's
    // own pair, then the plain location name, which brings no state.
    take(forecast.m_sLocNameG(), forecast.m_sLocStateG());
    if (!m_pstrLocationName_) {
        int provider = cfgService::getProviderFromLocation(forecast.m_sLocCode());
        if (provider == ewpUS)
            take(forecast.m_sLocNameW(), forecast.m_sLocStateW());
        else if (provider == ewpForeca)
            take(forecast.m_sLocNameF(), forecast.m_sLocStateF());
    }
    if (!m_pstrLocationName_ && filled(forecast.m_sLocName()))
        m_pstrLocationName_ = forecast.m_sLocName();
    // A different name, including a change to or from none, reopens the announcement that is
    // otherwise made once.
    if (oldName != m_pstrLocationName_) {
        m_blfireLocationNameChanged = false;
        fireLocationNameChanged();
    }

    m_dtFeedTime_ = result->getFeedTime();
    if (m_pAirInfoCtrl) {
        // The panel gets a plain pointer, while this local keeps the tile alive for the length of
        // the call.
        auto current = forecast.getDay(0, cityCode::kCurrent);
        m_pAirInfoCtrl->Load(current.get());
    }
}

// ---- Status -----------------------------------------------------------------------------------

std::string airQualityCtrl::ageText(double seconds)
{
    return FeedAge::text(seconds, FeedAge::Style::Days);
}

std::string airQualityCtrl::getStatusString() const
{
    auto feedTime = m_dtFeedTime_ ? std::optional(m_dtFeedTime_->timeIntervalSince1970()) : std::nullopt;
    return FeedAge::statusText(m_esStatus_, feedTime, FeedAge::Style::Days);
}

// The status is stored first because getStatusString reads it. Completion also retries the name,
// which may have been held back while the page had no superview.
void airQualityCtrl::setStatus(int status, const Text& error)
{
    m_esStatus_ = status;
    if (m_statusDelegate)
        m_statusDelegate->statusChanged(status, error ? error : Text(getStatusString()));
    if (status == kStatusCompleted)
        fireLocationNameChanged();
}

void airQualityCtrl::fireLocationNameChanged()
{
    // An attempt without a delegate or superview leaves the flag unset, so a later call can still
    // announce the name.
    if (m_blfireLocationNameChanged || !m_statusDelegate || !superview())
        return;
    // Set before the call, so a delegate that leads back here does not get the same name again.
    m_blfireLocationNameChanged = true;
    m_statusDelegate->locationNameChanged(
        m_pstrLocationGUID_, m_pstrLocationWSI_, m_pstrLocationForeca_, m_pstrLocationName_, m_pstrLocationState_);
}

void airQualityCtrl::fireUpdateCurrentLocation()
{
    if (m_statusDelegate && superview())
        m_statusDelegate->updateCurrentLocationRequest(m_pstrLocationGUID_);
}

// ---- Role of a per-location page ----------------------------------------------------------------

void airQualityCtrl::viewActivated()
{
    // Repeats the current status for a delegate that may have missed it, and sends the name if it
    // is still due.
    if (!m_statusDelegate)
        return;
    m_statusDelegate->statusChanged(m_esStatus_, getStatusString());
    fireLocationNameChanged();
}

void airQualityCtrl::didMoveToSuperview()
{
    // The superview is null when the page is taken out, and then nothing is reported.
    if (superview())
        viewActivated();
}

void airQualityCtrl::setupDisplayMode(int deviceOrientation)
{
    // Unknown, face up and face down say nothing about the screen's layout.
    if (deviceOrientation == 0 || deviceOrientation == 5 || deviceOrientation == 6)
        return;
    // Repeated orientations are ignored. In the sequence 1, 5, 1 only the first causes a layout,
    // since 5 returns above without being stored.
    if (deviceOrientation == m_devOrientation)
        return;
    m_devOrientation = deviceOrientation;
    layoutSubviewsForced();
}

// Sizes the page to the screen less the status height, then lays the panel out at once instead of
// waiting for the next layout pass.
void airQualityCtrl::layoutSubviewsForced()
{
    zx::Rect screen = zx::Screen::mainScreen().bounds();
    setFrame({ screen.minX(), screen.minY(), screen.width(), screen.height() - cfgScreen::appStatusHeightUnscaled() });
    initWithFrameEx(frame(), m_pstrLocation_, m_pstrLocationGUID_, true);
}

std::string airQualityCtrl::getWeatherDescription() const
{
    auto cfg = cfgService::sharedCfgService();
    Text name = m_pstrLocationName_;
    // The saved location at the configured city position takes precedence over the page's own
    // name, which serves only when no such location exists.
    if (auto saved = cfg->getLocation(cfg->getCityPosition()))
        name = saved->m_pName();
    return zx::format("#%@ %@ ", translated("Weather"), name.value_or(std::string()));
}

void airQualityCtrl::showInfo()
{
    if (m_statusDelegate)
        m_statusDelegate->showInfo(0);
}

void airQualityCtrl::showNextView(bool next)
{
    if (m_statusDelegate)
        m_statusDelegate->showNextView(next ? 1 : 0);
}
