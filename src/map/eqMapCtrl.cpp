/*
 * Runs an earthquake map page: builds its views, reloads the feed and turns the quakes into map
 * annotations with a detail panel. A reload copies its inputs from the page, runs through
 * runReload and posts each feed to the main thread, where Load, loadMap and loadAllEarthQuakes
 * replace the annotations. A timer then calls delayedSelection, which selects a chosen quake or
 * centres the map. Selection changes arrive in observeValueForKeyPath, which moves the panel in or
 * out. A shared pointer must own the page, since buttons, hook and timer reach it through weak
 * references.
 */
#include "map/eqMapCtrl.h"

#include "map/AllEarthquakeLocationAnnotationView.h"
#include "map/EQAnnotation.h"
#include "map/EarthquakeLocationAnnotation.h"
#include "map/LocationPointAnnotationView.h"
#include "map/MoreInfoView.h"
#include "map/TouchView.h"
#include "map/mapCommon.h"

#include "feeds/EQItem.h"
#include "feeds/FeedAge.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/clockStatusNotify.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Date.h"
#include "platform/base/Format.h"
#include "platform/map/MapView.h"
#include "platform/map/UserLocation.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace map_ui;

namespace {

// Takes the place of the page's own expiry when a download is forced.
constexpr int kExpiryDownload = 0;
constexpr double kButtonSide = 44;
constexpr double kButtonMargin = 5;
constexpr double kButtonTop = 15;
constexpr const char* kLocationPointIdentifier = "rpoint";

} // namespace

eqMapCtrl::eqMapCtrl(const zx::Rect& frame, const Text& location, std::shared_ptr<cfgService> cfg)
    : zx::View(frame)
    , m_pstrLocation_(location)
    , m_pCfgService(std::move(cfg))
{ }

std::shared_ptr<eqMapCtrl> eqMapCtrl::create(
    const zx::Rect& frame, const Text& location, const std::shared_ptr<cfgService>& cfg)
{
    // The views are built after make_shared, because weak_from_this has no owner to refer to
    // inside the constructor, and the handlers would never reach the page.
    auto page = std::make_shared<eqMapCtrl>(frame, location, cfg);
    page->initWithFrame(frame, false);
    return page;
}

eqMapCtrl::~eqMapCtrl()
{
    // Reloads and the timer are stopped before the views are taken apart. The map and the touch
    // view are shared objects that can outlast the page, so the raw delegate pointer and the hook
    // are taken back from them.
    m_reloader.cancel();
    if (m_selectionTimer)
        m_selectionTimer->invalidate();
    if (m_mapView_) {
        auto annotations = m_mapView_->annotations();
        m_mapView_->removeAnnotations(annotations);
        m_mapView_->setDelegate(nullptr);
    }
    if (m_touchView)
        m_touchView->setCallAtHitTest({});
}

double eqMapCtrl::downloadPause()
{
    return zx::appHook(&Hooks::downloadPause);
}

// ---- Construction and layout ---------------------------------------------------------------

std::shared_ptr<zx::Button> eqMapCtrl::makeButton(void (eqMapCtrl::*handler)())
{
    auto button = zx::Button::create();
    button->setShowsTouchWhenHighlighted(true);
    // The button keeps a weak reference, so it does not hold the page alive, and a tap after the
    // page is gone does nothing.
    std::weak_ptr<zx::View> weak = weak_from_this();
    button->addAction(
        [weak, handler](zx::Control&, zx::ControlEvents) {
            if (auto page = std::static_pointer_cast<eqMapCtrl>(weak.lock()))
                (page.get()->*handler)();
        },
        zx::ControlEventTouchUpInside);
    return button;
}

// Builds and lays out in one routine. The first call with updateSize false creates the views;
// every later call only sets frames. A call with true before the build finds no touch view and
// returns without creating anything.
void eqMapCtrl::initWithFrame(const zx::Rect& frame, bool updateSize)
{
    double w = frame.width();
    double h = frame.height();
    bool build = !updateSize && !m_built;
    if (build) {
        m_built = true;
        m_touchView = std::make_shared<TouchView>(zx::Rect(0, 0, w, h));
        std::weak_ptr<zx::View> weak = weak_from_this();
        // The hook runs while the touch is still looking for its view, so the old selection is
        // cleared before the map can act on a tap on another quake.
        m_touchView->setCallAtHitTest([weak] {
            if (auto page = std::static_pointer_cast<eqMapCtrl>(weak.lock()))
                page->stopFollowLocation();
        });
        m_mapView_ = std::make_shared<zx::MapView>(zx::Rect(frame.x(), 0, w, h));
        m_mapView_->setMapType(zx::MapType::Standard);
        m_mapView_->setZoomEnabled(true);
        m_mapView_->setScrollEnabled(true);
        m_mapView_->setDelegate(this);
        m_mapView_->setShowsUserLocation(true);
        if (m_pCfgService) {
            switch (m_pCfgService->getRadarMap()) {
            case 1:
                m_mapView_->setMapType(zx::MapType::Hybrid);
                break;
            case 2:
                m_mapView_->setMapType(zx::MapType::Satellite);
                break;
            default:
                break;
            }
        }
        m_touchView->addSubview(m_mapView_);
    } else if (m_touchView) {
        m_touchView->setFrame({ 0, 0, w, h });
        static_cast<zx::View&>(*m_mapView_).setFrame({ frame.x(), 0, w, h });
    }
    if (!m_touchView)
        return;

    // Only x, width and height of this rectangle place the panel later; y comes from panelShownY
    // or panelHiddenY. With w = 800 and s(301) = 300, x is 400 - 150 = 250.
    m_rectmoreInfoView = zx::Rect(w / 2 - s(301) / 2, 0, s(301), s(49));
    if (build) {
        m_moreInfoView = std::make_shared<MoreInfoView>(m_rectmoreInfoView);
        // The flag holds only until the first showAnnotation. After that the panel is put away by
        // moving it below the bottom edge.
        m_moreInfoView->setHidden(true);
        m_touchView->insertSubviewAboveSubview(m_moreInfoView, m_mapView_.get());
        addSubview(m_touchView);
    }

    // Under a blurred header the buttons move down by its height: a header of 64 puts their top at
    // 64 + 15 = 79, otherwise it is 15.
    double top = cfgScreen::prefersBlurHeader() ? cfgScreen::headerHeight() : 0;
    zx::Rect back(kButtonMargin, top + kButtonTop, kButtonSide, kButtonSide);
    zx::Rect locate(w - kButtonMargin - 45, top + kButtonTop, kButtonSide, kButtonSide);
    if (build) {
        m_pbtnBack = makeButton(&eqMapCtrl::goBack10days);
        m_pimgBack = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("mapbtnback_ios7")));
        m_pbtnLocate = makeButton(&eqMapCtrl::zoomToUserLocation);
        m_pimgLocate = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("mapbtnlocate_ios7")));
        // Pictures only: a reader hears where each leads; back is to the days.
        auto language = CTessalyLanguage::sharedLanguage();
        m_pbtnBack->setAccessibilityLabel(language->translateFrom("Days"));
        m_pbtnLocate->setAccessibilityLabel(language->translateFrom("Current location"));
        // Each picture follows its button in the list, because bringing the views to the front in
        // turn leaves the later one on top.
        for (const auto& view :
            std::initializer_list<std::shared_ptr<zx::View>> { m_pbtnBack, m_pimgBack, m_pbtnLocate, m_pimgLocate }) {
            addSubview(view);
            bringSubviewToFront(view.get());
        }
        // The pictures lie over their buttons; touches go through them to the buttons.
        m_pimgBack->setUserInteractionEnabled(false);
        m_pimgLocate->setUserInteractionEnabled(false);
    }
    // The touch view and the buttons are made in the same build, so past the early return above
    // these pointers are set.
    m_pbtnBack->setFrame(back);
    m_pimgBack->setFrame(back);
    m_pbtnLocate->setFrame(locate);
    m_pimgLocate->setFrame(locate);
}

// A new size (a turn of the device, a resized window) lays the page out again
// and puts the panel away; other layout passes leave a shown panel alone.
void eqMapCtrl::layoutSubviews()
{
    zx::Size size = bounds().size;
    if (size == m_laidOutSize)
        return;
    // Stored before the new layout, so that a further pass at the same size stops at the
    // comparison.
    m_laidOutSize = size;
    initWithFrame(frame(), true);
    // The hidden place depends on the page's height, so the panel goes straight to the new one
    // instead of sliding there.
    hideAnnotation(false);
}

// ---- Reload ---------------------------------------------------------------------------------

PageReloader::Reload<eqMapCtrl::ReloadInputs, eqMapCtrl::Text> eqMapCtrl::reload(bool forced)
{
    // Every part reaches the map through its handle: one that went hears nothing.
    auto page = m_weakFactory.weak();
    // The work gets copies and so never reads these members from its own thread. A page that is
    // gone gives default inputs without a location.
    auto copy = [page, forced] {
        eqMapCtrl* self = page.get();
        return self ? ReloadInputs { forced, self->m_pstrLocation_, self->m_expiredTime } : ReloadInputs {};
    };
    auto work
        = [page](const ReloadInputs& inputs, const PageReloader::Job& job) { return runReload(page, inputs, job); };
    // A failed reload also ends as completed; the error text then takes the place of the usual
    // status text.
    auto done = [page](const Text& error) {
        if (auto* self = page.get())
            self->setStatus(kStatusCompleted, error);
    };
    return { copy, work, done };
}

// Answers the error text of the last request.
eqMapCtrl::Text eqMapCtrl::runReload(
    const zx::WeakPtr<eqMapCtrl>& page, const ReloadInputs& inputs, const PageReloader::Job& job)
{
    using Status = PageReloader::Status;
    // The posted function shares ownership of the feed, which keeps it alive until the main thread
    // has shown it; Load itself gets only a raw pointer.
    auto load = [&page, &job](std::shared_ptr<feedInfo> result) {
        job.onMain(page, [result](eqMapCtrl& shown) { shown.Load(result.get()); });
    };
    bool forced = inputs.forced;
    auto service = std::make_unique<weatherService>();
    bool storedShownWithTime = false;
    // An unforced reload shows the stored feed first and ends there, without a download, if that
    // feed has not expired. A forced one goes straight to the download.
    if (!forced && service->checkLocation(inputs.location) == 1) {
        job.report(Status::Loading);
        auto stored = service->requestService(inputs.location, weatherService::kOptionStored, inputs.expiry);
        if (stored) {
            // Feed time and expiry are read before the feed is moved into load, which leaves this
            // pointer empty.
            storedShownWithTime = stored->getFeedTime().has_value();
            bool expired = stored->isFeedExpired();
            load(std::move(stored));
            if (!expired)
                return std::nullopt;
        } else {
            // A null feed clears the page's feed time but leaves the markers on the map.
            load(nullptr);
        }
    } else if (forced) {
        job.report(Status::Loading);
    }

    job.report(Status::Downloading);
    // The sleep blocks whichever thread runs the reload, which for startBackReloadData is the
    // caller's. Cancellation is checked after it, so a reload cancelled during the wait ends
    // without a download.
    double pause = downloadPause();
    if (pause > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(pause));
    if (job.cancelled())
        return std::nullopt;
    auto result = service->requestService(
        inputs.location, weatherService::kOptionDownload, forced ? kExpiryDownload : inputs.expiry);
    // A download without a feed time must not replace a stored feed shown with one: both halves of
    // the inner test are then false and the shown quakes stay. If no stored feed with a time was
    // shown, any result is loaded.
    if (result && (result->getFeedTime() || !storedShownWithTime))
        load(std::move(result));

    if (service->getLastErrorCode() != 0)
        return service->getLastErrorString();
    return std::nullopt;
}

// ---- Status ---------------------------------------------------------------------------------

void eqMapCtrl::setStatus(int status, const Text& error)
{
    // Stored before the delegate is told, because getStatusString builds its text from this
    // member.
    m_esStatus_ = status;
    if (m_statusDelegate)
        m_statusDelegate->statusChanged(status, error ? error : Text(getStatusString()));
}

std::string eqMapCtrl::ageText(double age)
{
    return FeedAge::text(age, FeedAge::Style::Hours);
}

std::string eqMapCtrl::getStatusString() const
{
    auto feedTime = m_dtFeedTime_ ? std::optional(m_dtFeedTime_->timeIntervalSince1970()) : std::nullopt;
    return FeedAge::statusText(m_esStatus_, feedTime, FeedAge::Style::Hours);
}

// ---- Feeds and quakes -----------------------------------------------------------------------

void eqMapCtrl::Load(feedInfo* result)
{
    // A missing result and a result without a city code both reach loadMap as null. The feed time
    // is set in either case, so it can change while the markers stay.
    loadMap(result && result->m_pCityCode() ? result->m_pCityCode().get() : nullptr);
    m_dtFeedTime_ = result ? result->getFeedTime() : std::nullopt;
    setNeedsDisplay();
}

void eqMapCtrl::loadMap(const cityCode* forecast)
{
    m_dLat_ = 0;
    m_dLon_ = 0;
    // Without a feed nothing is known: what is on the map stays.
    if (!forecast)
        return;
    auto day
        = forecast->getDayNumber(cityCode::kEarthquakes) > 0 ? forecast->getDay(0, cityCode::kEarthquakes) : nullptr;
    auto list = day ? day->getEQDay() : nullptr;
    m_parrEQ_.clear();
    if (list) {
        m_dLat_ = forecast->m_dLat();
        m_dLon_ = forecast->m_dLon();
        for (int32_t i = 0; i < list->getEQCount(); ++i) {
            // The page keeps copies, so the filter limits set further down are written to its own
            // items and not to the feed's. Empty entries are skipped.
            if (auto item = list->getEQItem(i))
                m_parrEQ_.push_back(item->copy());
        }
    } else {
        // A feed without quakes: the markers of the last list no longer hold.
        m_dLat_ = forecast->m_dLat();
        m_dLon_ = forecast->m_dLon();
    }
    auto cfg = m_pCfgService ? m_pCfgService : cfgService::sharedCfgService();
    // The preferences are read again for each feed, so that changed limits take effect at the next
    // load.
    cfg->loadPrefs();
    double magnitude = cfg->getMagnitude();
    double distance = cfg->getDistance();
    std::vector<std::shared_ptr<EQItem>> kept;
    // The member list keeps every quake of the feed; only those that pass both limits go on to the
    // map.
    for (const auto& item : m_parrEQ_) {
        item->setM_dMagFilter(magnitude);
        item->setM_dDstFilter(distance);
        if (item->isOkForFiltering())
            kept.push_back(item);
    }
    loadAllEarthQuakes(kept);
}

std::string eqMapCtrl::locationName() const
{
    auto cfg = m_pCfgService ? m_pCfgService : cfgService::sharedCfgService();
    return cfg ? map_ui::savedLocationName(*cfg, m_pstrLocation_) : std::string();
}

void eqMapCtrl::loadAllEarthQuakes(const std::vector<std::shared_ptr<EQItem>>& quakes)
{
    if (!m_mapView_)
        return;
    // A copy: the map's own list changes while the annotations go.
    auto previous = m_mapView_->annotations();
    m_mapView_->removeAnnotations(previous);
    std::vector<std::shared_ptr<zx::MapAnnotation>> added;
    for (const auto& item : quakes) {
        EQItem::Coordinate at = item->getCoordinates();
        auto quake
            = std::make_shared<EarthquakeLocationAnnotation>(zx::LocationCoordinate2D { at.latitude, at.longitude });
        quake->load(item);
        added.push_back(quake);
    }
    // The location's ring is added even when no quake passed the filter, so the map still marks
    // the place.
    auto ring = std::make_shared<EQAnnotation>(zx::LocationCoordinate2D { m_dLat_, m_dLon_ });
    ring->setMytitle(locationName());
    added.push_back(ring);
    m_mapView_->addAnnotations(added);
    // Only the latest load may select. If a stored feed loads at 0 s and a download at 1.5 s, the
    // first timer is dropped and the selection runs once, at 3.5 s.
    if (m_selectionTimer)
        m_selectionTimer->invalidate();
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_selectionTimer = zx::Timer::scheduled(kSelectionDelay, false, [weak](zx::Timer&) {
        if (auto page = std::static_pointer_cast<eqMapCtrl>(weak.lock()))
            page->delayedSelection();
    });
    // The quake shown in the panel has just lost its annotation, so the panel goes too.
    hideAnnotation(true);
}

std::vector<std::shared_ptr<EarthquakeLocationAnnotation>> eqMapCtrl::quakeAnnotations() const
{
    std::vector<std::shared_ptr<EarthquakeLocationAnnotation>> quakes;
    if (!m_mapView_)
        return quakes;
    for (const auto& annotation : m_mapView_->annotations()) {
        if (auto quake = std::dynamic_pointer_cast<EarthquakeLocationAnnotation>(annotation))
            quakes.push_back(quake);
    }
    return quakes;
}

void eqMapCtrl::delayedSelection()
{
    if (!m_mapView_)
        return;
    if (m_dSelectedLat != 0 && m_dSelectedLon != 0) {
        for (const auto& quake : quakeAnnotations()) {
            // Coordinates are compared with a tolerance rather than for equality. For a chosen
            // latitude of 35.1, a quake at 35.1004 matches and one at 35.102 does not; the
            // longitude must match as well, and the first match wins.
            if (std::fabs(quake->m_dLat() - m_dSelectedLat) < kSelectionTolerance
                && std::fabs(quake->m_dLon() - m_dSelectedLon) < kSelectionTolerance) {
                m_mapView_->selectAnnotation(quake, true);
                return;
            }
        }
        // A chosen quake that is not on the map leaves the region as it is, rather than jumping
        // back to the location.
        return;
    }
    m_mapView_->setRegion({ { m_dLat_, m_dLon_ }, { kLocationSpan, kLocationSpan } }, false);
}

// ---- Selection and the panel ----------------------------------------------------------------

std::shared_ptr<zx::AnnotationView> eqMapCtrl::mapViewViewForAnnotation(
    zx::MapView& mapView, const std::shared_ptr<zx::MapAnnotation>& annotation)
{
    if (std::dynamic_pointer_cast<EQAnnotation>(annotation)) {
        auto reused = std::dynamic_pointer_cast<EQLocationPointAnnotationView>(
            mapView.dequeueReusableAnnotationViewWithIdentifier(kLocationPointIdentifier));
        if (!reused)
            return std::make_shared<EQLocationPointAnnotationView>(annotation, kLocationPointIdentifier);
        // A reused view may still carry the annotation it last showed.
        reused->setAnnotation(annotation);
        return reused;
    }
    // No view is supplied for the user's own position, so it never gets a quake circle.
    if (std::dynamic_pointer_cast<zx::UserLocation>(annotation))
        return nullptr;
    return AllEarthquakeLocationAnnotationView::viewFor(mapView, annotation);
}

void eqMapCtrl::mapViewDidSelectAnnotationView(zx::MapView&, zx::AnnotationView& view)
{
    view.setSelected(true);
}

void eqMapCtrl::mapViewDidDeselectAnnotationView(zx::MapView&, zx::AnnotationView& view)
{
    view.setSelected(false);
}

void eqMapCtrl::observeValueForKeyPathEx(
    const std::string& keyPath, const void* object, const zx::PlistDict& change, const std::string& context)
{
    observeValueForKeyPath(keyPath, object, change, context);
}

void eqMapCtrl::observeValueForKeyPath(
    const std::string&, const void* object, const zx::PlistDict& change, const std::string& context)
{
    if (context != "gmapselected" || !m_mapView_)
        return;
    // The object is the circle whose selection changed; only this map's circles count.
    AllEarthquakeLocationAnnotationView* circle = nullptr;
    for (const auto& annotation : m_mapView_->annotations()) {
        auto view = m_mapView_->viewForAnnotation(annotation.get());
        // The pointer is only compared with the views of this map and never followed, so a view
        // belonging to another map simply finds no match.
        if (view.get() == object) {
            circle = dynamic_cast<AllEarthquakeLocationAnnotationView*>(view.get());
            break;
        }
    }
    if (!circle)
        return;
    auto found = change.find("new");
    // A change without a "new" entry counts as a deselection.
    bool selected = found != change.end() && found->second.asBoolean();
    if (selected) {
        showAnnotation(dynamic_cast<EarthquakeLocationAnnotation*>(circle->annotation().get()));
        circle->showSelected(true);
    } else {
        hideAnnotation(true);
        circle->showSelected(false);
    }
}

// For a page 600 high, a panel of 49 and a status height of 20, the shown place is 600 - 49 - 20 =
// 531 and the hidden one 600 + 49 = 649, a whole panel height below the edge.
double eqMapCtrl::panelShownY() const
{
    return bounds().height() - m_rectmoreInfoView.height() - cfgScreen::appStatusHeightUnscaled();
}

double eqMapCtrl::panelHiddenY() const
{
    return bounds().height() + m_rectmoreInfoView.height();
}

void eqMapCtrl::showAnnotation(EarthquakeLocationAnnotation* quake)
{
    if (!m_moreInfoView)
        return;
    m_moreInfoView->setHidden(false);
    // Filled before it moves, so the panel rises with the new quake's values. If it is already up,
    // the target equals its present place and only the contents change.
    m_moreInfoView->load(quake);
    zx::Rect target(m_rectmoreInfoView.x(), panelShownY(), m_rectmoreInfoView.width(), m_rectmoreInfoView.height());
    zx::View::beginAnimations("moveCallout");
    zx::View::setAnimationDuration(kPanelMoveDuration);
    zx::View::setAnimationCurve(zx::ViewAnimationCurve::EaseOut);
    m_moreInfoView->setFrame(target);
    zx::View::commitAnimations();
}

void eqMapCtrl::hideAnnotation(bool animated)
{
    if (!m_moreInfoView)
        return;
    zx::Rect target(m_rectmoreInfoView.x(), panelHiddenY(), m_rectmoreInfoView.width(), m_rectmoreInfoView.height());
    if (!animated) {
        // Set outside an animation block, so the panel jumps there at once.
        m_moreInfoView->setFrame(target);
        return;
    }
    zx::View::beginAnimations("moveCalloutOff");
    zx::View::setAnimationDuration(kPanelMoveDuration);
    zx::View::setAnimationCurve(zx::ViewAnimationCurve::EaseIn);
    m_moreInfoView->setFrame(target);
    zx::View::commitAnimations();
}

void eqMapCtrl::stopFollowLocation()
{
    if (!m_mapView_)
        return;
    for (const auto& annotation : m_mapView_->selectedAnnotations())
        m_mapView_->deselectAnnotation(annotation, false);
    // Called directly as well, so the panel goes down even when the map had nothing selected.
    hideAnnotation(true);
}

// ---- Zooming, buttons and activation --------------------------------------------------------

void eqMapCtrl::zoomToEQLocation(double longitude, double latitude)
{
    // The choice is stored before the checks, so delayedSelection can still look for the quake
    // after a later load. Longitude comes first in this signature, while the region and the
    // validity check take latitude first.
    m_dSelectedLon = longitude;
    m_dSelectedLat = latitude;
    if (!m_mapView_ || !cfgService::isCoordinateValid(latitude, longitude))
        return;
    m_mapView_->setRegion({ { latitude, longitude }, { kZoomSpan, kZoomSpan } }, true);
}

// Centres on the coordinates taken from the feed, not on the position of the device.
void eqMapCtrl::zoomToUserLocation()
{
    if (m_mapView_)
        m_mapView_->setRegion({ { m_dLat_, m_dLon_ }, { kZoomSpan, kZoomSpan } }, true);
}

void eqMapCtrl::goBack10days()
{
    if (m_statusDelegate)
        m_statusDelegate->backFromMapView();
}

void eqMapCtrl::viewActivated()
{
    // Sent again on activation, so the delegate gets this page's text without waiting for a
    // reload.
    if (m_statusDelegate)
        m_statusDelegate->statusChanged(m_esStatus_, getStatusString());
    if (!m_pCfgService || !m_mapView_)
        return;
    // The preferences are read again because the map type may have changed since the page was
    // built; the map is touched only where its type differs.
    m_pCfgService->loadPrefs();
    int map = m_pCfgService->getEQMap();
    if (map == 0 && m_mapView_->mapType() != zx::MapType::Standard)
        m_mapView_->setMapType(zx::MapType::Standard);
    else if (map == 1 && m_mapView_->mapType() != zx::MapType::Hybrid)
        m_mapView_->setMapType(zx::MapType::Hybrid);
}
