// The map page's point selection and its popovers: the point popover from a
// tapped bubble, the alert popover from a tap on alert areas, the layer
// options from the options button, their frame and their dismissal.

#include "map/eqRadarCtrl.h"

#include "map/AllEarthquakeLocationAnnotationView.h"
#include "map/EarthquakeLocationAnnotation.h"
#include "map/MoreInfoView.h"
#include "map/TouchView.h"
#include "map/UINavigationControllerX.h"

#include "map/ePlayState.h"
#include "map/layers/alertMapOptionsPopover.h"
#include "map/layers/alertMapPopover.h"
#include "map/layers/wxLocationAnnotation.h"
#include "map/layers/wxLocationAnnotationView.h"
#include "map/layers/wxMapAnimationPopover.h"
#include "map/layers/wxMapOptionsVC.h"
#include "map/layers/wxMapPopover.h"

#include "controls/KVPopoverController.h"
#include "settings/cfgService.h"
#include "settings/ewpProvider.h"
#include "settings/sLocation.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/TimeZone.h"
#include "platform/map/MapView.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/ImageView.h"
#include "settings/unitCodes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Compared with the difference of two zx::Clock readings, so it is in that clock's unit.
constexpr double kPopoverRequestGap = 1.0;
// A coordinate or Fahrenheit value counts as present only when it is greater than this.
constexpr double kMissing = -10000;
constexpr unsigned kArrowsUpOrDown = KVPopoverArrowDirectionUp | KVPopoverArrowDirectionDown;
constexpr double kQuakePanelMoveDuration = 0.2;
// The options button shows through the quake panel that covers it.
constexpr double kCoveredOptionsAlpha = 0.2;

bool isPointKind(int32_t type)
{
    // Relies on the order of the wxMapPopover constants: a kind belongs here only if its value
    // lies between these two, both included.
    return type >= wxMapPopover::kForecastCity && type <= wxMapPopover::kAirStation;
}

// The location code of a point: its second provider's code when that provider
// is the point's own, else the first provider's, else the second's.
std::optional<std::string> pointCode(const wxLocationAnnotation& point)
{
    if (point.m_ewpProvider() == ewpForeca && point.m_pCodeForeca())
        return point.m_pCodeForeca();
    if (point.m_pCodeWSI())
        return point.m_pCodeWSI();
    return point.m_pCodeForeca();
}

std::optional<std::string> temperatureText(const wxLocationAnnotation& point)
{
    // The Celsius value is a whole number, so >= -9999 draws the same line as > kMissing does for
    // Fahrenheit. Fahrenheit is rounded to the nearest degree, so 71.6 gives 72°. A missing value,
    // or a unit that is neither of the two, gives no text.
    if (point.m_etuTempUnits() == etuCelsius && point.m_iTempC() >= -9999)
        return zx::format("%d°", point.m_iTempC());
    if (point.m_etuTempUnits() == etuFahrenheit && point.m_fTempF() > kMissing)
        return zx::format("%d°", int(std::lround(point.m_fTempF())));
    return std::nullopt;
}

}

// ---- Selection -------------------------------------------------------------------------------

void eqRadarCtrl::mapViewDidSelectAnnotationView(zx::MapView&, zx::AnnotationView& view)
{
    annotationSelectionChanged(view, true);
}

void eqRadarCtrl::mapViewDidDeselectAnnotationView(zx::MapView&, zx::AnnotationView& view)
{
    annotationSelectionChanged(view, false);
}

void eqRadarCtrl::annotationSelectionChanged(zx::AnnotationView& view, bool selected)
{
    if (auto* circle = dynamic_cast<AllEarthquakeLocationAnnotationView*>(&view)) {
        // The cast gives null if the circle carries another kind of annotation; showEQAnnotation
        // accepts that and loads the panel with null.
        if (selected)
            showEQAnnotation(dynamic_cast<EarthquakeLocationAnnotation*>(circle->annotation().get()));
        else
            hideEQAnnotation(true);
        circle->showSelected(selected);
        return;
    }
    auto* bubble = dynamic_cast<wxLocationAnnotationView*>(&view);
    auto point = bubble ? std::dynamic_pointer_cast<wxLocationAnnotation>(bubble->annotation()) : nullptr;
    // Also covers a view that is no bubble at all, since point is null then; past this line bubble
    // can be used without a check.
    if (!point || !isPointKind(point->m_itemType()))
        return;
    if (selected)
        showWxMapAnnotation(bubble);
    else
        hideWxMapAnnotation(bubble);
    // Has to stay after showWxMapAnnotation, which turns away a view whose m_blSelected() is
    // already true: marking the bubble first could keep its popover from opening.
    bubble->showSelected(selected);
}

void eqRadarCtrl::showWxMapAnnotation(wxLocationAnnotationView* view)
{
    abortShowAlert();
    if (!view || view->m_blSelected())
        return;
    auto point = std::dynamic_pointer_cast<wxLocationAnnotation>(view->annotation());
    if (point) {
        // Kept so that hideWxMapSelectedAnnotation can find this point again; it compares for
        // exact equality, so the values must be stored unrounded.
        m_dSelectedLat = point->m_dLat();
        m_dSelectedLon = point->m_dLon();
    }
    showWxMapPopover(view);
}

void eqRadarCtrl::hideWxMapAnnotation(wxLocationAnnotationView* view)
{
    // Deselecting only raises the bubble above its siblings; an open popover is not closed here. A
    // view that is null or has no superview is left alone.
    if (view && view->superview())
        view->superview()->bringSubviewToFront(view);
}

void eqRadarCtrl::hideWxMapSelectedAnnotation()
{
    if (!m_mapView_)
        return;
    // Infinity in either coordinate means that no point is remembered.
    if (!std::isinf(m_dSelectedLat) && !std::isinf(m_dSelectedLon)) {
        for (const auto& annotation : m_mapView_->annotations()) {
            auto point = std::dynamic_pointer_cast<wxLocationAnnotation>(annotation);
            if (!point || point->m_dLat() != m_dSelectedLat || point->m_dLon() != m_dSelectedLon)
                continue;
            if (auto bubble
                = std::dynamic_pointer_cast<wxLocationAnnotationView>(m_mapView_->viewForAnnotation(annotation.get())))
                bubble->showSelected(false);
            // The search ends at the first point with these coordinates, whether or not the map
            // has a view for it.
            break;
        }
        // Back to the "none" value, so a second call skips the search and only clears the map's
        // own selection.
        m_dSelectedLat = std::numeric_limits<double>::infinity();
        m_dSelectedLon = std::numeric_limits<double>::infinity();
    }
    for (const auto& annotation : m_mapView_->selectedAnnotations())
        m_mapView_->deselectAnnotation(annotation, false);
}

// ---- Quake panel -----------------------------------------------------------------------------

zx::Rect eqRadarCtrl::eqPanelShownFrame() const
{
    bool pad = cfgService::isIPad();
    // Only the size of the stored rectangle survives: both origin coordinates are replaced below.
    // On a phone page 320 wide, a panel 300 wide gets x = 160 - 150 = 10.
    zx::Rect panel = m_rectmoreInfoView;
    // Centred on the page, which fills the window's width.
    panel.origin.x = bounds().width() / 2 - panel.width() / 2 + (pad ? cfgService::scaleX(20) : 0);
    // The alpha must be exactly 1, so a bar that is part way through a fade counts as not shown.
    // showEQAnnotation makes the same test and has to agree with this one, or the button would be
    // dimmed for a panel that stands elsewhere.
    bool barShown = m_pFrame_ && !m_pFrame_->isHidden() && m_pFrame_->alpha() == 1;
    if (barShown) {
        panel.origin.y = m_pFrame_->frame().minY() - panel.height() - cfgService::scaleX(25);
    } else {
        double optionsTop = m_pImgShowOptionsButton ? m_pImgShowOptionsButton->frame().minY() : bounds().height();
        // Without the bar the panel starts just above the button's top and so covers it. With
        // scaling left out, a phone page 480 high, a button top at 440 and a panel 60 high give y
        // = 437; the limit at the end, 480 - 60 - 3 = 417, then wins.
        panel.origin.y = optionsTop - cfgService::scaleX(pad ? 35 : 3);
        int layers = m_pCfg_ ? m_pCfg_->getAlertAppFeaturs() : 0;
        if (pad && !(layers & (mapLayerBit(MapLayer::kRadar) | mapLayerBit(MapLayer::kSatellite))))
            panel.origin.y += cfgService::scaleX(20);
    }
    if (pad)
        panel.origin.x -= cfgService::scaleX(10);
    // The tablet's buttons sit lower than its doubled panel allows for: the
    // panel never reaches past the page's bottom edge.
    panel.origin.y = std::min(panel.origin.y, bounds().height() - panel.height() - cfgService::scaleX(3));
    return panel;
}

void eqRadarCtrl::showEQAnnotation(EarthquakeLocationAnnotation* quake)
{
    abortShowAlert();
    if (!m_moreInfoView)
        return;
    if (m_touchView_)
        m_touchView_->bringSubviewToFront(m_moreInfoView.get());
    m_moreInfoView->setHidden(false);
    if (quake && cfgService::isFollowByLocation(m_pstrLocation_)) {
        // A follow-me location moves: the distance is measured from where it is now.
        zx::LocationCoordinate2D here = loadRegionFromLocation();
        // A zero in either coordinate is taken as "no position", and the quake then keeps the
        // distance and time zone offset it already has.
        if (here.latitude != 0 && here.longitude != 0) {
            quake->setM_dDst(cfgService::gpsDistance(here.latitude, here.longitude, quake->m_dLat(), quake->m_dLon()));
            quake->setM_dtTimeZoneOffset(m_dGMT_);
        }
    }
    // Loaded after the distance is written into the quake, so the panel gets the new value, and
    // before the animation block, so only the button's alpha and the panel's frame are animated.
    m_moreInfoView->load(quake);
    bool barShown = m_pFrame_ && !m_pFrame_->isHidden() && m_pFrame_->alpha() == 1;
    zx::View::beginAnimations("moveCallout");
    zx::View::setAnimationDuration(kQuakePanelMoveDuration);
    zx::View::setAnimationCurve(zx::ViewAnimationCurve::EaseOut);
    // The button is dimmed only where the panel lies over it: on a phone with no bar shown.
    if (!barShown && !cfgService::isIPad() && m_pImgShowOptionsButton)
        m_pImgShowOptionsButton->setAlpha(kCoveredOptionsAlpha);
    m_moreInfoView->setFrame(eqPanelShownFrame());
    zx::View::commitAnimations();
}

void eqRadarCtrl::hideEQAnnotation(bool animated)
{
    if (!m_moreInfoView)
        return;
    m_moreInfoView->load(nullptr);
    if (animated) {
        zx::View::beginAnimations("moveCalloutOff");
        zx::View::setAnimationDuration(kQuakePanelMoveDuration);
        zx::View::setAnimationCurve(zx::ViewAnimationCurve::EaseIn);
    }
    // Restored without asking about the bar, because the bar may have appeared or gone since the
    // panel was shown.
    if (!cfgService::isIPad() && m_pImgShowOptionsButton)
        m_pImgShowOptionsButton->setAlpha(1);
    zx::Rect below = m_rectmoreInfoView;
    // The panel is parked one full panel height below the page's bottom edge and is not marked
    // hidden: a page 480 high and a panel 60 high give y = 540.
    below.origin.y = bounds().height() + m_rectmoreInfoView.height();
    m_moreInfoView->setFrame(below);
    // Must test the same flag as the begin call above, so that each begun animation block is
    // committed.
    if (animated)
        zx::View::commitAnimations();
}

// ---- Popovers --------------------------------------------------------------------------------

bool eqRadarCtrl::popoverRequestTooSoon()
{
    double now = zx::Clock::timeNow();
    // Zero means that no request has been made yet, so the first one always passes.
    bool tooSoon = s_lastPopoverRequest != 0 && now - s_lastPopoverRequest < kPopoverRequestGap;
    // Refused requests move the time on as well. With requests at 10.0, 10.6 and 11.2 the last is
    // still refused, being 0.6 after the second, although it comes 1.2 after the one that passed.
    // Point and alert popovers share this time.
    s_lastPopoverRequest = now;
    return tooSoon;
}

// Returns whether a popover was open. Most callers stop on true, so a tap made while one is open
// only closes it and a further tap is needed to open the next.
bool eqRadarCtrl::closePopover(bool animated)
{
    if (!m_popoverController)
        return false;
    // Moving the pointer out empties the member before the dismissal starts, so the page already
    // counts as having no popover during that call.
    auto popover = std::move(m_popoverController);
    // With the delegate gone, popoverControllerDidDismissPopover does not run for a popover closed
    // here, and neither does its clearing of the selected point.
    popover->setDelegate(nullptr);
    popover->dismissPopoverAnimated(animated);
    // An animated dismissal ends later: the controller lives until then.
    if (animated)
        zx::Timer::scheduled(0.5, false, [popover] {});
    return true;
}

KVPopoverContainerViewProperties eqRadarCtrl::improvedContainerViewProperties()
{
    bool pad = cfgService::isIPad();
    KVPopoverContainerViewProperties p;
    // Phones show the popover without a frame around it.
    float margin = pad ? 36 : 0;
    int cap = pad ? 62 : 0;
    float content = pad ? 3 : 1;
    p.leftBgMargin = p.rightBgMargin = p.topBgMargin = p.bottomBgMargin = margin;
    p.leftBgCapSize = p.topBgCapSize = cap;
    p.leftContentMargin = p.topContentMargin = p.bottomContentMargin = content;
    // One less than the other three sides: 2 on a tablet, 0 on a phone.
    p.rightContentMargin = content - 1;
    p.arrowMargin = pad ? 8 : 4;
    std::string suffix = pad ? "@2x.png" : ".png";
    p.upArrowImageName = "popoverArrowUp" + suffix;
    p.downArrowImageName = "popoverArrowDown" + suffix;
    p.leftArrowImageName = "popoverArrowLeft" + suffix;
    p.rightArrowImageName = "popoverArrowRight" + suffix;
    return p;
}

void eqRadarCtrl::showWxMapPopover(wxLocationAnnotationView* view)
{
    if (popoverRequestTooSoon())
        return;
    // The time check comes first, so even a tap that merely closes a popover starts a new waiting
    // period.
    if (closePopover(true))
        return;
    auto point = view ? std::dynamic_pointer_cast<wxLocationAnnotation>(view->annotation()) : nullptr;
    if (!point || !m_mapView_)
        return;
    int32_t type = point->m_itemType();
    // Water points whose source is 1 get no popover. Any open one has been closed by now, and the
    // waiting period has started.
    if (type == wxMapPopover::kWaterPoint && point->m_iSrc() == 1)
        return;

    // A point lacking either coordinate is anchored at the map's centre. This affects the anchor
    // only: the content below still receives the point's own values.
    zx::LocationCoordinate2D at = point->m_dLat() > kMissing && point->m_dLon() > kMissing
        ? zx::LocationCoordinate2D { point->m_dLat(), point->m_dLon() }
        : m_mapView_->centerCoordinate();
    zx::Point anchor = m_mapView_->convertCoordinateToPoint(at, this);

    auto content = std::make_shared<wxMapPopover>(this, type, static_cast<unsigned>(m_mapView_->mapType()));
    // An air station gets neither location code nor title here; it is described by the station
    // fields set further down.
    if (type != wxMapPopover::kAirStation) {
        content->setM_pstrLocation(pointCode(*point));
        content->setM_pstrTitle(point->m_pTitle());
        if (point->m_pstrLocationGUID()) {
            content->setM_pstrLocationGUID(point->m_pstrLocationGUID());
            // The name under which the user's settings keep this location replaces the point's
            // title, provided the lookup by GUID finds one.
            if (auto saved
                = m_pCfg_ ? m_pCfg_->getLocation(m_pCfg_->getLocationIndex(point->m_pstrLocationGUID())) : nullptr)
                content->setM_pstrTitle(saved->m_pName());
        }
    }
    content->setM_pstrCountry(point->m_pCountry());
    content->setM_pstrState(point->m_pState());
    content->setM_iCurrentIcon(point->m_iIcon());
    content->setM_dLat(point->m_dLat());
    content->setM_dLon(point->m_dLon());
    auto& obs = content->observations();
// Expands once for each entry of ZX_BUOY_FIELDS: an entry Foo becomes obs.Foo = point->m_fFoo(). A
// field added to that list therefore needs a getter with the matching m_f name on the annotation,
// or this stops compiling.
#define ZX_COPY_BUOY_FIELD(name, attribute) obs.name = point->m_f##name();
    ZX_BUOY_FIELDS(ZX_COPY_BUOY_FIELD)
#undef ZX_COPY_BUOY_FIELD
    content->setM_sTime(point->m_sTime());
    content->setLocationZone(locationZone());
    content->setM_sFullName(point->m_sFullName());
    content->setM_sStation(point->m_sStation());
    content->setM_iSrc(point->m_iSrc());
    content->setM_iIce(point->m_iIce());
    content->setM_ewtmMode(point->m_ewtmMode());
    content->setM_pstrCurrentTemp(temperatureText(*point));
    content->setM_pstrCurrentTime(point->getTimeString());

    auto popover = std::make_shared<KVPopoverController>(content);
    popover->setPopoverContentSize(content->preferredContentSize());
    popover->setContainerViewProperties(improvedContainerViewProperties());
    popover->setDelegate(this);
    // The member owns the controller while it is on screen and is what closePopover looks at, so
    // it is set before presenting.
    m_popoverController = popover;
    popover->presentPopoverFromRect(zx::Rect(anchor, zx::Size(1, 1)), this, kArrowsUpOrDown, false);
}

void eqRadarCtrl::showAlertMapPopover(const std::vector<std::shared_ptr<sAlertDetails>>& details, zx::Point tapPoint)
{
    if (popoverRequestTooSoon())
        return;
    // As with points, a tap on an alert area while a popover is open closes that popover and shows
    // nothing new.
    if (closePopover(true))
        return;
    auto content = std::make_shared<alertMapPopover>("alertMapPopover", details);
    content->setLocationZone(locationZone());
    auto popover = std::make_shared<KVPopoverController>(content);
    popover->setPopoverContentSize(content->preferredContentSize());
    popover->setContainerViewProperties(improvedContainerViewProperties());
    popover->setDelegate(this);
    m_popoverController = popover;
    popover->presentPopoverFromRect(zx::Rect(tapPoint, zx::Size(1, 1)), this, kArrowsUpOrDown, true);
}

void eqRadarCtrl::showAlertMapOptions()
{
    abortShowAlert();
    // The result is ignored on purpose of the flow here: the options replace whatever was open,
    // and no waiting period applies.
    closePopover(true);
    auto options = std::make_shared<alertMapOptionsPopover>();
    options->setPropertyChangedDelegate(this);
    options->setPstrLocation(m_pstrLocation_);
    options->setEuroAlert(m_strEuroAlert);
    options->setEuroRadar(m_strEuroRadar);
    options->setEuroGoes(m_strEuroGoes);
    options->setAlertStorm(m_strAlertStorm);
    options->initWithNibName("alertMapOptionsPopover");
    auto navigation = std::make_shared<UINavigationControllerX>(options);
    auto popover = std::make_shared<KVPopoverController>(navigation);
    // The size comes from the options panel itself, not from the navigation controller wrapped
    // around it.
    popover->setPopoverContentSize(options->preferredContentSize());
    popover->setContainerViewProperties(improvedContainerViewProperties());
    popover->setDelegate(this);
    presentFromOptionsButton(popover);
}

void eqRadarCtrl::presentFromOptionsButton(const std::shared_ptr<KVPopoverController>& popover)
{
    m_popoverController = popover;
    // Without a button the popover points at the middle of the page. The button's frame is in its
    // superview's coordinates, which is why that view goes along as the one to present from.
    zx::Rect image
        = m_pImgShowOptionsButton ? m_pImgShowOptionsButton->frame() : zx::Rect(bounds().midX(), bounds().midY(), 0, 0);
    zx::View* from
        = m_pImgShowOptionsButton && m_pImgShowOptionsButton->superview() ? m_pImgShowOptionsButton->superview() : this;
    // The page ends above the application's bottom bar, which covers anything
    // beyond it: the popover stands above the button, no taller than the page
    // leaves there (its rows scroll).
    zx::Point anchor = from->convertPointToView({ image.midX(), image.midY() }, this);
    double top = cfgScreen::prefersBlurHeader() ? cfgScreen::headerHeight() : 0;
    // Measured in the page's coordinates, hence the converted anchor. With the anchor at 440, a
    // header of 64 and a gap of 10, 366 is left: content 420 high is cut to 366, content 300 high
    // stays. If nothing is left, the size is not touched.
    double room = anchor.y - top - cfgService::scaleMap(cfgService::isIPad() ? 20 : 10);
    zx::Size size = popover->popoverContentSize();
    if (room > 0 && size.height > room)
        popover->setPopoverContentSize({ size.width, room });
    popover->presentPopoverFromRect(
        zx::Rect(image.midX(), image.midY(), 1, 1), from, KVPopoverArrowDirectionDown, false);
}

void eqRadarCtrl::showMapOptions()
{
    // The play state is read before anything changes it: a stopped map gets the alert options, any
    // other state the weather panels, which stop playback themselves.
    if (m_ePlayState_ == epsStopped) {
        showAlertMapOptions();
        return;
    }
    abortShowAlert();
    if (closePopover(true))
        return;
    // Without settings no layer bit is set, so the plain options panel is chosen.
    int layers = m_pCfg_ ? m_pCfg_->getAlertAppFeaturs() : 0;
    if (layers & mapLayerBit(MapLayer::kWeather))
        showWxMapAnimationOptions();
    else
        showWxMapOptions();
}

template<typename Panel> void eqRadarCtrl::forgetOnLeaving(const std::shared_ptr<Panel>& panel)
{
    // The callback holds the panel weakly, so the list does not keep a closed panel alive. When
    // run, it takes the page out of a panel that still exists, and does nothing otherwise.
    m_forgetOptionPanels.push_back([weak = std::weak_ptr<Panel>(panel)] {
        if (auto alive = weak.lock())
            alive->setPropertyChangedDelegate(nullptr);
    });
}

void eqRadarCtrl::showWxMapOptions()
{
    setPlayState(epsStopped);
    auto content = std::make_shared<wxMapOptionsVC>(this);
    content->setPropertyChangedDelegate(this);
    forgetOnLeaving(content);
    auto popover = std::make_shared<KVPopoverController>(content);
    popover->setPopoverContentSize(content->preferredContentSize());
    popover->setContainerViewProperties(improvedContainerViewProperties());
    popover->setDelegate(this);
    presentFromOptionsButton(popover);
}

void eqRadarCtrl::showWxMapAnimationOptions()
{
    setPlayState(epsStopped);
    auto content = std::make_shared<wxMapAnimationPopover>(this);
    // Every map type other than Standard counts as dark; without a map the panel is told it is not
    // dark.
    content->setM_bDarkMap(m_mapView_ && m_mapView_->mapType() != zx::MapType::Standard);
    content->setPropertyChangedDelegate(this);
    forgetOnLeaving(content);
    auto popover = std::make_shared<KVPopoverController>(content);
    popover->setPopoverContentSize(content->preferredContentSize());
    popover->setContainerViewProperties(improvedContainerViewProperties());
    popover->setDelegate(this);
    presentFromOptionsButton(popover);
}

void eqRadarCtrl::popoverControllerDidDismissPopover(KVPopoverController& popover)
{
    popover.setDelegate(nullptr);
    // By the time this arrives the member may hold a newer popover, which must stay; only the one
    // that reports its dismissal is released.
    if (m_popoverController.get() == &popover) {
        // The controller is still in its own call: it goes on the next turn of the loop.
        zx::RunLoop::main().post([kept = std::move(m_popoverController)] {});
    }
    // Clears the bubble's mark and the map's selection, so that the same point can be selected
    // again.
    hideWxMapSelectedAnnotation();
}

void eqRadarCtrl::propertyChanged(zx::ViewController*)
{
    // The panel that reports the change is not looked at: any change stops playback, clears the
    // map and reloads. The clearing comes before the reload, as it would otherwise take the new
    // content away too.
    setPlayState(epsStopped);
    updateMapControls(true);
    removeAllAnnotations(kRemoveAll);
    reloadDataBack();
}
