/*
 * Shows a radar map with its frame bar, buttons, information panel and gestures, and takes it
 * apart again in stages. Construction only works out the location; the views are built afterwards,
 * once a shared pointer owns the page, because the callbacks of buttons, gestures, timers and the
 * location observer hold it weakly and do nothing when it is gone. Gestures record the last
 * operation and drive a shared timer for annotation updates, while a single tap waits briefly and
 * then looks for hazards under the finger. The map and the overlay views hold plain pointers back
 * to the page, so each way of ending it must clear them.
 */
#include "map/eqRadarCtrl.h"
#include "map/ePlayState.h"

#include "map/MKMapViewZoomLevel.h"
#include "map/MoreInfoView.h"
#include "map/TouchView.h"
#include "map/eqRadarFrame.h"
#include "map/mapCommon.h"
#include "map/sShowAlertsParams.h"

#include "map/layers/HazardMapView.h"
#include "map/layers/HazardOverlay.h"
#include "map/layers/LinePolygonAnnotationView.h"
#include "map/layers/TilePictureCache.h"
#include "map/layers/cRidge.h"
#include "map/layers/sAlertDetails.h"

#include "controls/KVPopoverController.h"
#include "controls/PartialCurl.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/clockStatusNotify.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/gfx/PictureMemory.h"
#include "platform/map/MapView.h"
#include "platform/runtime/Thread.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/PinchGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/Touch.h"
#include "settings/screen/cfgScreen.h"

#include <cmath>

namespace {

using State = zx::GestureRecognizerState;

// Seconds between a tap and the search for hazards. abortShowAlert can still call the search off
// during this time.
constexpr double kAlertTapDelay = 0.5;
// Seconds between two updates of the annotations while a pinch lasts or after a tap.
constexpr double kUpdateAnnotationsPeriod = 0.3;
// Seconds after a tap at which the repeated updates are due to stop.
constexpr double kTapFollowUp = 10.0;
// Tile downloads get this long to hear of their cancellation before a page
// that goes lets go of its map.
constexpr double kUnloadWait = 1.0;

float sMap(float length)
{
    return cfgService::scaleMap(length);
}

// A gesture can finish, be cancelled or fail, and in each case what it started has to be wound up.
// Recognized is not among them, so the tap handlers test for it as well.
bool ended(State state)
{
    return state == State::Ended || state == State::Cancelled || state == State::Failed;
}

double now()
{
    return zx::Clock::timeNow();
}

} // namespace

// Settles the location and the display mode and makes no views. The view set-up calls
// weak_from_this, which yields nothing until a shared pointer owns the object, so create does that
// part afterwards.
eqRadarCtrl::eqRadarCtrl(const zx::Rect& frame, Text strLoc, Text strTitle, std::shared_ptr<cfgService> cfg)
    : zx::View(frame)
    , m_pCfg_(std::move(cfg))
{
    ++s_livePages;
    m_devOrientation = cfgService::getCurrentOrientation();
    m_pstrLocationTitle_ = std::move(strTitle);
    if (strLoc) {
        m_pstrLocationGUID_ = strLoc;
        // strLoc may name a saved location or be a bare code. If the settings know it, the saved
        // type and code are used; if they do not, or there are no settings, the text itself serves
        // as the code.
        int index = m_pCfg_ ? m_pCfg_->getLocationIndex(strLoc) : -1;
        auto location = index >= 0 ? m_pCfg_->getLocation(index) : nullptr;
        if (location) {
            m_eltLocationType_ = location->m_eltLocationType();
            m_pstrLocation_ = location->m_pCode();
        } else {
            m_pstrLocation_ = strLoc;
        }
    }
    m_eptzLastOperation_ = kOperationNone;
    // Depends on the code worked out just above, not on the text passed in.
    m_eslShowLocationMode_ = cfgService::isFollowByLocation(m_pstrLocation_) ? kShowDevice : kShowUnset;
    m_blFirstStartZoom_ = true;
    cRidge::initCache();
}

// The way to make a page: the first initWithFrame must follow make_shared, or the button, gesture
// and observer callbacks would hold empty weak pointers and never reach the page.
std::shared_ptr<eqRadarCtrl> eqRadarCtrl::create(
    const zx::Rect& frame, const Text& strLoc, const Text& strTitle, std::shared_ptr<cfgService> cfg)
{
    auto page = std::make_shared<eqRadarCtrl>(frame, strLoc, strTitle, std::move(cfg));
    page->initWithFrame(frame, false);
    return page;
}

eqRadarCtrl::~eqRadarCtrl()
{
    // Stopped before the parts it works with are taken down.
    m_reloader.cancel();
    --s_livePages;
    for (const auto& forget : m_forgetOptionPanels)
        forget();
    stopAllTimers();
    clearOverlayDelegates();
    stopObservingUserLocation();
    // The map is already gone if prepareForUnload ran. If it is still there, someone else may hold
    // it longer than the page, so it must lose its plain pointer to this object.
    if (m_mapView_) {
        m_mapView_->setDelegate(nullptr);
        m_mapView_->removeAnnotations(m_mapView_->annotations());
    }
}

// Builds on the first call, whatever the flag says. Later calls with blUpdateSize only move the
// existing views, and later calls without it do nothing, so a page is never built twice.
void eqRadarCtrl::initWithFrame(const zx::Rect& frame, bool blUpdateSize)
{
    if (blUpdateSize && m_built) {
        zx::Rect bar = frameBarRect(frame.width(), frame.height(), m_pCfg_ ? m_pCfg_->getMapFrameOptions() : 0);
        m_touchView_->setFrame({ 0, 0, frame.width(), frame.height() });
        m_pFrame_->setFrame(bar);
        static_cast<zx::View&>(*m_mapView_).setFrame({ frame.x(), 0, frame.width(), frame.height() });
        layoutButtons(frame);
        updateMapControls(false);
        return;
    }
    if (!m_built)
        build(frame);
}

void eqRadarCtrl::build(const zx::Rect& frame)
{
    // Set before any view is made, so that a layout pass arriving during the building cannot start
    // a second one.
    m_built = true;
    m_emMapMode_ = 3;
    bool radarCovers
        = cfgService::isUS(m_pstrLocation_, m_pCfg_.get()) || cfgService::isCanadaRadar(m_pstrLocation_, m_pCfg_.get());
    // Without a stored choice of layers, one is picked by location, radar in the US and weather
    // elsewhere, and saved at once. From then on this branch is skipped and the stored choice
    // stands.
    if (m_pCfg_ && !m_pCfg_->isAlertAppFeatursPresent()) {
        m_pCfg_->setAlertAppFeatures(
            cfgService::isUS(m_pstrLocation_) ? mapLayerBit(MapLayer::kRadar) : mapLayerBit(MapLayer::kWeather));
        m_pCfg_->savePrefs();
    }
    m_blEnableMapModeButtonsForever_ = radarCovers;
    m_blWeatherMapVisited = true;

    m_touchView_ = std::make_shared<TouchView>(zx::Rect(0, 0, frame.width(), frame.height()));
    std::weak_ptr<zx::View> weak = weak_from_this();
    // A touch anywhere on the map ends the following of the location. The weak pointer keeps the
    // touch view, which the page owns, from owning the page in return.
    m_touchView_->setCallAtHitTest([weak] {
        if (auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock()))
            page->stopFollowLocation();
    });

    zx::Rect bar = frameBarRect(frame.width(), frame.height(), m_pCfg_ ? m_pCfg_->getMapFrameOptions() : 0);
    m_pFrame_ = std::make_shared<eqRadarFrame>(bar);
    m_mapView_ = std::make_shared<zx::MapView>(zx::Rect(frame.x(), 0, frame.width(), frame.height()));
    // A plain pointer, which is why removal, unloading and the destructor each set it back to
    // null.
    m_mapView_->setDelegate(this);
    // Markers that share a spot (tide, buoy and air-quality stations) each stay within reach.
    m_mapView_->setSpreadsCrowdedAnnotations(true);
    observeUserLocation();
    // Marks the moves that follow as the page's own; the gesture handlers overwrite it with pan,
    // pinch or tap.
    m_eptzLastOperation_ = kOperationPage;

    // The map takes the stored region before anything is shown.
    m_touchView_->addSubview(m_mapView_);
    // When loadRegion answers true, the map goes to the location's position instead. A position of
    // (0, 0) counts as unknown: nothing is zoomed now, and the flag leaves the first zoom for
    // later.
    if (loadRegion()) {
        zx::LocationCoordinate2D position = loadRegionFromLocation();
        if (position.latitude == 0 && position.longitude == 0)
            m_blFirstStartMapZoomRequired_ = true;
        else
            zoomToUserLocation(0, position);
    }
    applyMapType();

    zx::Rect screen = zx::Screen::mainScreen().bounds();
    double across = cfgService::isLandscape() ? screen.height() : screen.width();
    // Centred across the screen but three screen heights down, so the panel starts out of sight as
    // well as hidden. With a width of 320 and a scale of 1 its left edge is at 320 / 2 - 300 / 2 =
    // 10.
    m_rectmoreInfoView = zx::Rect(
        across / 2 - cfgService::scaleX(300) / 2, 3 * screen.height(), cfgService::scaleX(300), cfgService::scaleX(49));
    m_moreInfoView = std::make_shared<MoreInfoView>(m_rectmoreInfoView);
    m_moreInfoView->setHidden(true);
    // Above the map but inside the touch view. The frame bar and the buttons are added to the page
    // itself later, so they lie over the panel.
    m_touchView_->insertSubviewAboveSubview(m_moreInfoView, m_mapView_.get());
    addSubview(m_touchView_);
    addSubview(m_pFrame_);

    createGestures();
    layoutButtons(frame);
    checkMapMode();
    updateMapControls(false);
}

// Works out the bar at the bottom centre from the device, its orientation and the frame option.
// The height is cut to a whole number before scaling: a phone gives 25 * 1.6 = 40, or 25 * 3.1 =
// 77.5, cut to 77, with option 1. A tablet gives 48 or 93.
zx::Rect eqRadarCtrl::frameBarRect(double width, double height, int frameOptions)
{
    bool pad = cfgService::isIPad();
    int h = static_cast<int>((pad ? 30 : 25) * (frameOptions == 1 ? 3.1 : 1.6));
    double w = 200;
    if (pad) {
        w = 420;
    } else if (!cfgService::isLandscape()) {
        double divisor = cfgService::isiPhone4Inch() ? 9 : 6;
        // Leaves room beside the bar in portrait. For a width of 320 and a map scale of 1, a
        // 4-inch phone gets 320 - 74 - 35.6, cut to 210, and others 320 - 74 - 53.3, cut to 192.
        w = static_cast<int>(width - sMap(74) - width / divisor);
    } else if (cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR()) {
        w = 250;
    } else if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX() || cfgService::isiPhone4Inch()) {
        w = 230;
    }
    double margin = pad ? sMap(15) : sMap(5);
    return { width / 2 - sMap(w) / 2, height - sMap(h) - margin, sMap(w), sMap(h) };
}

// Makes the buttons on the first call and only places them on later ones, so it can run at each
// layout. The location button stands for the whole set: if it exists, they all do.
void eqRadarCtrl::layoutButtons(const zx::Rect& frame)
{
    double x0 = sMap(5);
    double y0 = sMap(15) + (cfgScreen::prefersBlurHeader() ? cfgScreen::headerHeight() : 0);
    double b = sMap(38);
    double options = sMap(44);
    double y1 = frame.height() - options - sMap(cfgService::isIPad() ? 20 : 28);
    double curlWidth = static_cast<int>(sMap(41));
    double curlHeight = static_cast<int>(sMap(64));
    if (!m_pShowLocationButton) {
        std::weak_ptr<zx::View> weak = weak_from_this();
        // Turns a method of the page into a button action. The closure holds the page weakly,
        // since the page owns the buttons and a strong pointer would keep both alive for good.
        auto action = [weak](void (eqRadarCtrl::*handler)()) {
            return [weak, handler](zx::Control&, zx::ControlEvents) {
                if (auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock()))
                    (page.get()->*handler)();
            };
        };
        m_pShowLocationButton = zx::Button::create();
        m_pShowLocationButton->setShowsTouchWhenHighlighted(true);
        m_pShowLocationButton->addAction(action(&eqRadarCtrl::onShowUserLocationButton), zx::ControlEventTouchDown);
        m_pImgShowLocation = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("mapbtnlocate_ios7")));
        m_pShowOptionsButton = zx::Button::create();
        m_pShowOptionsButton->addAction(action(&eqRadarCtrl::showMapOptions), zx::ControlEventTouchDown);
        m_pImgShowOptionsButton = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("3point_ios7")));
        m_pbtnPageCurl = zx::Button::create();
        m_pbtnPageCurl->setImage(cfgScreen::imageNamedForDevice(std::string("PageCurl")));
        m_pbtnPageCurl->addAction(action(&eqRadarCtrl::pageCurl), zx::ControlEventTouchDown);
        // Pictures only: a reader hears what each does. The curl uncovers the map's look.
        auto language = CTessalyLanguage::sharedLanguage();
        m_pShowLocationButton->setAccessibilityLabel(language->translateFrom("Current location"));
        m_pShowOptionsButton->setAccessibilityLabel(language->translateFrom("Options"));
        m_pbtnPageCurl->setAccessibilityLabel(language->translateFrom("Appearance"));
        // Each picture comes before its button, so the button ends up on top and gets the touches,
        // while the picture below it is only seen.
        for (const auto& view : std::initializer_list<std::shared_ptr<zx::View>> {
                 m_pImgShowLocation, m_pShowLocationButton, m_pImgShowOptionsButton, m_pShowOptionsButton }) {
            addSubview(view);
            bringSubviewToFront(view.get());
        }
        addSubview(m_pbtnPageCurl);
    }
    m_pShowLocationButton->setFrame({ x0, y0, b, b });
    m_pImgShowLocation->setFrame({ x0, y0, b, b });
    m_pShowOptionsButton->setFrame({ x0, y1, options, options });
    m_pImgShowOptionsButton->setFrame({ x0, y1, options, options });
    // Placed by the page's own bounds and not by the frame passed in, so that it sits in the
    // bottom right corner of the page.
    m_pbtnPageCurl->setFrame({ bounds().width() - curlWidth, bounds().height() - curlHeight, curlWidth, curlHeight });
}

void eqRadarCtrl::createGestures()
{
    std::weak_ptr<zx::View> weak = weak_from_this();
    auto target = [weak](void (eqRadarCtrl::*handler)(zx::GestureRecognizer&)) {
        return [weak, handler](zx::GestureRecognizer& recognizer) {
            if (auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock()))
                (page.get()->*handler)(recognizer);
        };
    };
    m_pinchGesture = std::make_shared<zx::PinchGestureRecognizer>(target(&eqRadarCtrl::handlePinchGesture));
    m_panGesture = std::make_shared<zx::PanGestureRecognizer>(target(&eqRadarCtrl::handlePanGesture));
    // With two fingers allowed, a pinch that also moves could count as a pan and change the
    // recorded operation.
    m_panGesture->setMaximumNumberOfTouches(1);
    m_ptapGesture = std::make_shared<zx::TapGestureRecognizer>(target(&eqRadarCtrl::handleTapGesture));
    // A double tap and a tap with two fingers share one handler, so both count as the same
    // operation and start the same updates.
    m_ptapGesture->setNumberOfTapsRequired(2);
    m_ptap2Gesture = std::make_shared<zx::TapGestureRecognizer>(target(&eqRadarCtrl::handleTapGesture));
    m_ptap2Gesture->setNumberOfTouchesRequired(2);
    m_pAlertTapGesture = std::make_shared<zx::TapGestureRecognizer>(target(&eqRadarCtrl::handleAlertTapGesture));
    for (const auto& recognizer : std::initializer_list<std::shared_ptr<zx::GestureRecognizer>> {
             m_pinchGesture, m_panGesture, m_ptapGesture, m_ptap2Gesture }) {
        recognizer->setDelegate(this);
        m_mapView_->addGestureRecognizer(recognizer);
    }
    m_pAlertTapGesture->setDelegate(this);
    // Attached to the page and not to the map like the others, so it also hears touches on the bar
    // and the buttons. Those are filtered out when the touch arrives and again in
    // handleAlertTapGesture.
    addGestureRecognizer(m_pAlertTapGesture);
}

// Restricts only the alert tap; the other recognizers get each touch. It climbs from the touched
// view up to the page and refuses if a control or the frame bar is on the way, so a touch on
// something inside the bar is refused too.
bool eqRadarCtrl::gestureRecognizerShouldReceiveTouch(zx::GestureRecognizer& recognizer, const zx::Touch& touch)
{
    if (&recognizer != m_pAlertTapGesture.get())
        return true;
    for (zx::View* view = touch.view(); view && view != this; view = view->superview()) {
        if (dynamic_cast<zx::Control*>(view) || view == m_pFrame_.get())
            return false;
    }
    return true;
}

// Registers at most once, which the flag ensures, and keeps the id because removal needs it. The
// observer goes through a weak pointer, since the map's user location may outlive the page.
void eqRadarCtrl::observeUserLocation()
{
    if (m_blLocationObserverActive || !m_mapView_ || !m_mapView_->userLocation())
        return;
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_locationObserverId = m_mapView_->userLocation()->addLocationObserver([weak](const auto&, const auto&) {
        if (auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock()))
            page->userLocationChanged();
    });
    m_blLocationObserverActive = true;
}

// Needs the map to reach the user location, so it has to run before the map is let go. Once the
// flag is cleared, further calls do nothing.
void eqRadarCtrl::stopObservingUserLocation()
{
    if (!m_blLocationObserverActive || !m_mapView_ || !m_mapView_->userLocation())
        return;
    m_mapView_->userLocation()->removeLocationObserver(m_locationObserverId);
    m_blLocationObserverActive = false;
}

void eqRadarCtrl::applyMapType()
{
    if (!m_pCfg_ || !m_mapView_)
        return;
    // Styles 1 and 3 both give the satellite map and 2 the hybrid; 0 and any other value fall back
    // to the standard map.
    int style = m_pCfg_->getRadarMap();
    zx::MapType type = style == 1 || style == 3 ? zx::MapType::Satellite
        : style == 2                            ? zx::MapType::Hybrid
                                                : zx::MapType::Standard;
    if (m_mapView_->mapType() != type)
        m_mapView_->setMapType(type);
}

void eqRadarCtrl::layoutSubviews()
{
    initWithFrame(frame(), true);
}

// ---- Life cycle ----------------------------------------------------------------------------

void eqRadarCtrl::viewActivated()
{
    if (m_statusDelegate)
        m_statusDelegate->statusChanged(m_esStatus_, getStatusString());
    if (m_pCfg_) {
        // The preferences may have changed while the page was not in front, so they are read again
        // before the map type is taken from them.
        m_pCfg_->loadPrefs();
        applyMapType();
    }
    // The single bar is deliberate in effect: both exchanges run, so both flags are cleared by one
    // reload. With a double bar, a set first flag would leave the second standing and the next
    // activation would reload again.
    if (s_radarSettingsChanged.exchange(false) | s_goesSettingsChanged.exchange(false))
        reloadDataBackForced();
}

void eqRadarCtrl::stop()
{
    setPlayState(epsStopped);
    if (m_pPreloadTimer)
        m_pPreloadTimer->invalidate();
    m_pPreloadTimer.reset();
}

// Playback stops and the callbacks into the page are cut before the view leaves its parent, so
// nothing calls in during the removal. The popover closes without animation, as the page it
// belongs to is about to vanish.
void eqRadarCtrl::removeFromSuperview()
{
    stop();
    if (m_touchView_)
        m_touchView_->setCallAtHitTest({});
    if (m_mapView_)
        m_mapView_->setDelegate(nullptr);
    for (const auto& recognizer : std::initializer_list<std::shared_ptr<zx::GestureRecognizer>> {
             m_pinchGesture, m_panGesture, m_ptapGesture, m_ptap2Gesture, m_pAlertTapGesture }) {
        if (recognizer)
            recognizer->setDelegate(nullptr);
    }
    if (m_popoverController) {
        m_popoverController->dismissPopoverAnimated(false);
        m_popoverController.reset();
    }
    zx::View::removeFromSuperview();
}

void eqRadarCtrl::didMoveToWindow()
{
    zx::View::didMoveToWindow();
    // This is called on entering a window as well as on leaving one; only leaving frees the
    // pictures.
    if (window())
        return;
    // The decoded frames of this place's loop (ten to fifteen megabytes) are
    // not kept for a radar nobody sees, however it was taken off the screen
    // (the main screen takes away the page it stands in): shown again, they
    // are decoded anew from the disk cache.
    TilePictureCache::shared().clear();
    // Must follow the clearing, so that the memory of the pictures just dropped can be handed back
    // too.
    zx::returnFreedMemory();
}

// Takes the map away for good, and blocks the calling thread for the length of kUnloadWait while
// doing so. The order counts: overlay delegates, annotations and the location observer are all
// reached through the map, so they go before the pointer is reset.
void eqRadarCtrl::prepareForUnload()
{
    // No zoom level is -1, so nothing is excepted and the downloads of every level are cancelled.
    cRidge::cancelDownloadsExceptZoom(-1);
    cRidge::cancelAllPreLoadDownloadsExceptZoom(-1);
    zx::Thread::sleep(kUnloadWait);
    stopAllTimers();
    clearOverlayDelegates();
    removeAllAnnotations(kRemoveAll);
    stopObservingUserLocation();
    if (!m_mapView_)
        return;
    m_mapView_->setDelegate(nullptr);
    m_mapView_->removeAnnotations(m_mapView_->annotations());
    m_mapView_->removeFromSuperview();
    m_mapView_.reset();
}

void eqRadarCtrl::stopAllTimers()
{
    // The list holds the addresses of the members, so the reset empties the members themselves and
    // not copies. Timers that were never started are skipped.
    for (auto* timer :
        { &m_pPlayTimer, &m_pLoadTimer, &m_pUpdateAnnotationsTimer, &m_pPreloadTimer, &m_pShowAlertTimer }) {
        if (*timer)
            (*timer)->invalidate();
        timer->reset();
    }
    m_dScheduledStopForUpdateAnnotationsTimer = 0;
    m_pUpdateAnnotations.clear();
}

void eqRadarCtrl::clearOverlayDelegates()
{
    if (!m_mapView_)
        return;
    for (const auto& overlay : m_mapView_->overlays()) {
        // Only overlays of this kind have views that report back to the page. A view may not exist
        // yet for an overlay, hence the second test.
        if (!std::dynamic_pointer_cast<GeometryAnnotation>(overlay))
            continue;
        if (auto view = std::dynamic_pointer_cast<LinePolygonAnnotationView>(m_mapView_->viewForOverlay(overlay.get())))
            view->setStatusDelegate(nullptr);
    }
}

void eqRadarCtrl::setupDisplayMode(int orientation)
{
    // Unknown, face up and face down are no turn.
    if (orientation == 0 || orientation == 5 || orientation == 6 || orientation == m_devOrientation)
        return;
    // Remembered before the rest, so that the same orientation reported again returns early. A
    // popover placed for the old layout is closed, and the panel is hidden.
    m_devOrientation = orientation;
    if (m_popoverController) {
        m_popoverController->dismissPopoverAnimated(false);
        m_popoverController.reset();
    }
    if (m_moreInfoView && !m_moreInfoView->isHidden())
        m_moreInfoView->setHidden(true);
}

void eqRadarCtrl::pageCurl()
{
    PartialCurl::animationPartialCurlUp(*this);
}

// The name saved in the settings wins over the title given at creation. Without either the result
// is empty.
std::string eqRadarCtrl::locationName() const
{
    std::string saved = m_pCfg_ ? map_ui::savedLocationName(*m_pCfg_, m_pstrLocation_) : std::string();
    return saved.empty() ? m_pstrLocationTitle_.value_or("") : saved;
}

std::string eqRadarCtrl::getWeatherDescription()
{
    auto lang = CTessalyLanguage::sharedLanguage();
    Text name = m_pstrLocationTitle_;
    if (m_pCfg_) {
        // Takes the name of the city currently selected in the settings, and falls back to the
        // page's own title only when there is none.
        if (auto location = m_pCfg_->getLocation(m_pCfg_->getCityPosition()))
            name = location->m_pName();
    }
    std::string text = zx::format("#%@ #%@ ", lang->translateFrom("Weather"), name.value_or(""));
    int bits = m_pCfg_ ? m_pCfg_->getAlertAppFeaturs() : 0;
    // The outer loop runs through the places in the text and the inner one looks for the layer
    // that belongs there, so the tags follow descriptionPlace and not the order of the table.
    for (int place = 0; place < kMapLayerCount; ++place) {
        for (const MapLayerRow& layer : kMapLayers) {
            if (layer.descriptionPlace == place && (bits & layer.bit))
                text += zx::format(" #%@ ", lang->translateFrom(layer.descriptionTag));
        }
    }
    if (!(bits & kAllMapLayerBits))
        text += zx::format(" %@ ", lang->translateFrom("(None)"));
    return text;
}

// ---- Gestures --------------------------------------------------------------------------------

void eqRadarCtrl::handlePanGesture(zx::GestureRecognizer& recognizer)
{
    if (recognizer.state() == State::Began)
        m_eptzLastOperation_ = kOperationPan;
}

// Repeats the annotation updates for as long as the fingers are down. The states between beginning
// and end change nothing, and the end drops both the timer and the updates still waiting.
void eqRadarCtrl::handlePinchGesture(zx::GestureRecognizer& recognizer)
{
    if (recognizer.state() == State::Began) {
        m_eptzLastOperation_ = kOperationPinch;
        if (m_pUpdateAnnotationsTimer)
            m_pUpdateAnnotationsTimer->invalidate();
        std::weak_ptr<zx::View> weak = weak_from_this();
        m_pUpdateAnnotationsTimer = zx::Timer::scheduled(kUpdateAnnotationsPeriod, true, [weak](zx::Timer&) {
            if (auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock()))
                page->onUpdateAnnotationsTimer();
        });
        // Zero means no stop is scheduled: a pinch ends its own timer, and a deadline left from an
        // earlier tap must not cut it short.
        m_dScheduledStopForUpdateAnnotationsTimer = 0;
        return;
    }
    if (!ended(recognizer.state()))
        return;
    m_pUpdateAnnotations.clear();
    if (m_pUpdateAnnotationsTimer)
        m_pUpdateAnnotationsTimer->invalidate();
    m_pUpdateAnnotationsTimer.reset();
    m_dScheduledStopForUpdateAnnotationsTimer = 0;
}

// Unlike a pinch, a tap is over as soon as it is recognized, so the timer started here has no
// closing event to stop it and gets a deadline instead.
void eqRadarCtrl::handleTapGesture(zx::GestureRecognizer& recognizer)
{
    if (recognizer.state() == State::Recognized) {
        m_eptzLastOperation_ = kOperationTap;
        if (m_pUpdateAnnotationsTimer)
            m_pUpdateAnnotationsTimer->invalidate();
        std::weak_ptr<zx::View> weak = weak_from_this();
        m_pUpdateAnnotationsTimer = zx::Timer::scheduled(kUpdateAnnotationsPeriod, true, [weak](zx::Timer&) {
            if (auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock()))
                page->onUpdateAnnotationsTimer();
        });
    }
    // A tap at time 100 sets the stop to 110. A further tap replaces the timer and moves the stop
    // on, so quick taps extend the updates and do not add up.
    if (ended(recognizer.state()) || recognizer.state() == State::Recognized)
        m_dScheduledStopForUpdateAnnotationsTimer = now() + kTapFollowUp;
}

void eqRadarCtrl::abortShowAlert()
{
    if (m_pShowAlertTimer)
        m_pShowAlertTimer->invalidate();
    m_pShowAlertTimer.reset();
}

void eqRadarCtrl::handleAlertTapGesture(zx::GestureRecognizer& recognizer)
{
    if (!ended(recognizer.state()) && recognizer.state() != State::Recognized)
        return;
    // A new tap takes the place of one still waiting, so two quick taps lead to one search, for
    // the later point.
    abortShowAlert();
    if (!m_mapView_)
        return;
    zx::Point point = recognizer.locationInView(m_mapView_.get());
    // Compares in the map's coordinates, since the buttons and the bar have other parents. A
    // hidden or fully transparent view does not block the tap.
    auto inside = [&](const zx::View* view) {
        if (!view || view->isHidden() || view->alpha() <= 0)
            return false;
        return m_mapView_->convertRectFromView(view->frame(), view->superview()).contains(point);
    };
    if (inside(m_pImgShowOptionsButton.get()) || inside(m_pImgShowLocation.get()) || inside(m_pFrame_.get()))
        return;
    sShowAlertsParams params;
    params.setM_pnt(point);
    // The coordinate is fixed now because the map may move during the delay. The search uses this
    // place on the earth and not the point on the screen.
    params.setM_pLoc(m_mapView_->convertPointToCoordinate(point, m_mapView_.get()));
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_pShowAlertTimer = zx::Timer::scheduled(kAlertTapDelay, false, [weak, params](zx::Timer&) {
        auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock());
        if (!page)
            return;
        // The timer has fired and is given up first, so the search starts with no alert pending.
        page->m_pShowAlertTimer.reset();
        page->delayedShowAlert(params);
    });
}

// Finds the hazards under a tap by drawing: each hazard view gets the coordinate, is drawn without
// a picture to draw into, and leaves the keys it struck in its overlay. Overlays of other kinds,
// or without a view, are passed over.
void eqRadarCtrl::delayedShowAlert(const sShowAlertsParams& params)
{
    if (!m_mapView_)
        return;
    for (const auto& overlay : m_mapView_->overlays()) {
        auto hazards = std::dynamic_pointer_cast<HazardOverlay>(overlay);
        auto view
            = hazards ? std::dynamic_pointer_cast<HazardMapView>(m_mapView_->viewForOverlay(overlay.get())) : nullptr;
        if (!view)
            continue;
        view->setTapCoordinate(params.m_pLoc());
        zx::MapRect visible = m_mapView_->visibleMapRect();
        // Pixels for each unit of the map's own measure. On a screen of scale 2, a map 320 wide
        // showing 1,000,000 units gives 2 * 320 / 1,000,000 = 0.00064.
        double scale = zx::Screen::mainScreen().scale() * (m_mapView_->bounds().width() / visible.width());
        view->drawMapRect(visible, scale, nullptr);
        std::vector<int32_t> hits = hazards->getHits();
        std::vector<std::shared_ptr<sAlertDetails>> details;
        for (int32_t key : hits) {
            // A struck key without details adds nothing to show. If none has details, no popover
            // opens and the highlight is cleared below.
            if (auto detail = hazards->getDetailsForKey(key))
                details.push_back(detail);
        }
        if (!details.empty()) {
            // Worked out again from the coordinate, so the popover points at the tapped place even
            // if the map has moved since.
            zx::Point tap = m_mapView_->convertCoordinateToPoint(params.m_pLoc(), m_mapView_->superview());
            showAlertMapPopover(details, tap);
        }
        // Otherwise the next ordinary drawing would still carry the tap. Setting the active keys
        // for each hazard view also removes the highlight of an earlier tap, and the redraw makes
        // that visible.
        view->clearTapCoordinate();
        view->setActiveKeys(details.empty() ? std::vector<int32_t> {} : hits);
        view->setNeedsDisplay();
    }
}
