// The main screen's pages: the tables per mode, lookup and creation, the mode
// switch, paging and what it forwards to the shown page.
#include "app/ZephyrixClockViewController.h"

#include "app/ClockModePage.h"
#include "app/DaysModePage.h"
#include "app/EQMapModePage.h"
#include "app/MainScreenView.h"
#include "app/NamedObserver.h"
#include "app/PageStatusRelay.h"
#include "app/RadarModePage.h"

#include "controls/KVPopoverController.h"
#include "controls/VerticallyAlignedLabel.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/observerServiceClient.h"
#include "settings/settingModes.h"

#include "platform/layers/PreparedLayers.h"
#include "platform/layers/Transition.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Window.h"
#include "platform/views/View.h"

#include <cmath>

namespace {

// Modes other than the first three fall to the radar page. The range check is the caller's:
// getCtrlForLocationEx refuses a mode outside 0 to 3 before it asks for a factory.
ZephyrixClockViewController::PageFactory defaultFactory(int mode)
{
    switch (mode) {
    case ZephyrixClockViewController::kModeClock:
        return [](const MainScreenPageRequest& request) { return std::make_shared<ClockModePage>(request); };
    case ZephyrixClockViewController::kModeDays:
        return [](const MainScreenPageRequest& request) { return std::make_shared<DaysModePage>(request); };
    case ZephyrixClockViewController::kModeEQMap:
        return [](const MainScreenPageRequest& request) { return std::make_shared<EQMapModePage>(request); };
    default:
        return [](const MainScreenPageRequest& request) { return std::make_shared<RadarModePage>(request); };
    }
}

// Compares byte by byte, so the case of non-ASCII letters is not reliably folded. The size test
// comes first because the loop indexes b with a's length.
bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for a negative value, which a plain char
        // above 127 can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}

ZephyrixClockViewController::ZephyrixClockViewController(std::shared_ptr<cfgService> cfg)
    : ViewController(kLayoutName)
    , m_pCfgService(cfg ? std::move(cfg) : cfgService::sharedCfgService())
{ }

// Takes the screen apart from the outside in: weak handles go empty first, so late callbacks find
// nothing, then the timers stop, then the pages lose their delegates. Pages and views are shared
// objects that may outlive this one and must not keep a pointer to it.
ZephyrixClockViewController::~ZephyrixClockViewController()
{
    m_weakFactory.invalidate();
    for (auto* timer :
        { m_pReloadTimer.get(), m_pUpdateLocationTimer.get(), m_pGeocoderTimer.get(), m_pNoticeTimer.get() }) {
        if (timer)
            timer->invalidate();
    }
    // The second argument is true just for the clock table, so the timers of clock pages are
    // stopped here and the other tables merely lose their views, delegates and entries.
    for (auto* table : { &m_pClockCtrls, &m_pDaysCtrls, &m_pRadarCtrls })
        dropTable(*table, table == &m_pClockCtrls, false);
    dropTable(m_pEQMapCtrls, false, false);
    if (m_pPageControl)
        m_pPageControl->setDelegate(nullptr);
}

// ---- Pages of the modes

void ZephyrixClockViewController::setPageFactory(int mode, PageFactory factory)
{
    // The guard keeps the index inside the four-element array; a factory for an unknown mode is
    // ignored.
    if (mode >= kModeClock && mode <= kModeRadar)
        m_pageFactories[mode] = std::move(factory);
}

ZephyrixClockViewController::PageFactory ZephyrixClockViewController::pageFactory(int mode) const
{
    // Indexes the array unchecked, so the mode must be 0 to 3. An empty entry means that no
    // override is set.
    if (m_pageFactories[mode])
        return m_pageFactories[mode];
    return defaultFactory(mode);
}

ZephyrixClockViewController::Table& ZephyrixClockViewController::tableOf(int mode)
{
    switch (mode) {
    case kModeClock:
        return m_pClockCtrls;
    case kModeDays:
        return m_pDaysCtrls;
    case kModeEQMap:
        return m_pEQMapCtrls;
    default:
        return m_pRadarCtrls;
    }
}

const ZephyrixClockViewController::Table& ZephyrixClockViewController::table(int mode) const
{
    // The cast lets both versions share one switch. tableOf changes nothing, and the result is
    // handed out const again.
    return const_cast<ZephyrixClockViewController*>(this)->tableOf(mode);
}

// Looks the location up in the current mode's table and, unless getOnly is set, makes the page on
// a miss. The answer is null without an identifier, with a mode out of range, on a getOnly miss,
// or when the factory yields nothing, so callers have to check it.
std::shared_ptr<IMainScreenPage> ZephyrixClockViewController::getCtrlForLocationEx(
    const Text& guid, const Text& code, const Text& title, bool getOnly)
{
    if (!guid)
        return nullptr;
    if (m_ewMode < kModeClock || m_ewMode > kModeRadar)
        return nullptr;
    auto& table = tableOf(m_ewMode);
    if (auto found = table.find(*guid); found != table.end()) {
        // A location keeps its identifier when its code changes (provider switch).
        if (m_ewMode <= kModeDays && code && found->second->m_pstrLocation() != code)
            found->second->setM_pstrLocation(code);
        return found->second;
    }
    if (getOnly)
        return nullptr;

    MainScreenPageRequest request;
    request.mode = m_ewMode;
    request.frame = getCtrlFrame();
    request.code = code;
    request.guid = guid;
    request.title = title;
    request.colorScheme = m_eclColorScheme;
    request.cfg = m_pCfgService;
    bool alertUsed = false;
    // The pending alert title goes just to a newly made forecast page whose code matches in any
    // letter case, so "abc" matches "ABC". The other modes leave it pending.
    if (m_ewMode == kModeDays && m_pRemoteAlertLocation && code && sameIgnoringCase(*m_pRemoteAlertLocation, *code)) {
        request.alertTitle = m_pRemoteAlertTitle;
        alertUsed = true;
    }
    auto factory = pageFactory(m_ewMode);
    auto page = factory ? factory(request) : nullptr;
    if (!page)
        return nullptr;
    // Cleared only after the factory has delivered, so a failed creation leaves the alert for the
    // next attempt.
    if (alertUsed) {
        m_pRemoteAlertLocation.reset();
        m_pRemoteAlertTitle.reset();
    }
    if (m_pCfgService) {
        auto& cfg = *m_pCfgService;
        page->setExpiredTime(cfg.getUpdate());
        if (m_ewMode == kModeDays) {
            // The forecast page whose code equals the badge location's is told to supply the badge
            // temperature. With no badge location set, the number on the application icon goes
            // back to 0.
            auto badgeCode = cfg.getLocationWithBadge();
            bool badgePage = badgeCode && code && *badgeCode == *code;
            if (!badgeCode)
                zx::Application::shared().setApplicationIconBadgeNumber(0);
            page->setBadgeTemp(badgePage, cfg.getPushNegative(), cfg.getPushNegativeFormat2(),
                badgePage && cfg.getPushValueType() == epvFeelsLike);
        }
    }
    // The page gets a bare pointer while m_relays owns the relay, keyed by the page's address. Any
    // path that discards a page therefore has to go through forgetDelegate.
    auto relay = std::make_unique<PageStatusRelay>(*this, m_ewMode, *guid);
    page->setStatusDelegate(relay.get());
    m_relays[page.get()] = std::move(relay);
    // The page enters the table before it starts loading, so a lookup made during the reload finds
    // it instead of making a second one. The relay is already in place for the same reason: early
    // reports have somewhere to go.
    table[*guid] = page;
    page->reloadDataBack();
    return page;
}

std::shared_ptr<IMainScreenPage> ZephyrixClockViewController::getCtrlForLocation(
    const Text& guid, const Text& code, const Text& title)
{
    return getCtrlForLocationEx(guid, code, title, false);
}

// Rereads the settings first, so m_currentCtrl is looked up in the current list. A location
// without a code has no page.
std::shared_ptr<IMainScreenPage> ZephyrixClockViewController::getCtrlForCurrentLocationEx(bool getOnly)
{
    m_pCfgService->loadPrefs();
    auto location = m_pCfgService->getLocation(m_currentCtrl);
    if (!location || !location->m_pCode())
        return nullptr;
    return getCtrlForLocationEx(location->m_pGUID(), location->m_pCode(), location->m_pName(), getOnly);
}

void ZephyrixClockViewController::addCtrl(
    const std::shared_ptr<IMainScreenPage>& page, const Text& code, const Text& guid)
{
    // Both are cleared before the null check, so a missing page leaves no shown location behind.
    // They are set even when the view is not loaded yet.
    m_currentCode.reset();
    m_currentGUID.reset();
    if (!page)
        return;
    m_currentCode = code;
    m_currentGUID = guid;
    auto view = page->pageView();
    if (!view || !isViewLoaded())
        return;
    view->setFrame(getCtrlFrame());
    // The pages lie under the header, whose blur shows them through it.
    if (m_pHeader && m_pHeader->superview() == this->view())
        this->view()->insertSubviewBelowSubview(view, m_pHeader.get());
    else
        this->view()->addSubview(view);
}

// Takes the pages' views off the screen but leaves the pages in the table, ready to be shown
// again. The delegate goes first, so that a page being stopped can no longer report through its
// relay.
void ZephyrixClockViewController::removeFromScreen(Table& table, bool dropDelegate, bool stopTimers, bool stopMaps)
{
    for (auto& [guid, page] : table) {
        if (dropDelegate)
            forgetDelegate(*page);
        if (stopTimers)
            page->stopTimer(true);
        if (stopMaps)
            page->stop();
        if (auto view = page->pageView())
            view->removeFromSuperview();
    }
}

void ZephyrixClockViewController::dropTable(Table& table, bool stopTimers, bool stopMaps)
{
    // Must come before the clear: the relays are keyed by page address, and once the entries are
    // gone they could no longer be found and released.
    removeFromScreen(table, true, stopTimers, stopMaps);
    table.clear();
}

void ZephyrixClockViewController::forgetDelegate(IMainScreenPage& page)
{
    // The page lets go of the pointer before the erase destroys the relay it points to.
    page.setStatusDelegate(nullptr);
    m_relays.erase(&page);
}

// Clock and forecast pages keep their relays while off the screen, so the mode comparison is what
// rejects their reports. While no location is recorded as shown, any page of the current mode
// counts.
bool ZephyrixClockViewController::isShownPage(int mode, const std::string& guid) const
{
    return mode == m_ewMode && (!m_currentGUID || *m_currentGUID == guid);
}

// ---- Modes

void ZephyrixClockViewController::setWeatherMode(int mode)
{
    setWeatherMode(mode, -1);
}

// Switches the mode, clears away the old mode's pages, shows the current location's page and saves
// the choice. Asking for the mode already on does nothing, except that a subMode other than -1 is
// passed to the forecast page as its detail.
void ZephyrixClockViewController::setWeatherMode(int mode, int subMode)
{
    if (mode == m_ewMode) {
        if (subMode == -1)
            return;
        if (auto page = getCtrlForCurrentLocation(); page && page->mode() == kModeDays)
            page->setDetail(subMode, true);
        return;
    }
    m_ewPreviousMode = m_ewMode;
    // Changed before anything below, because the header updates and getCtrlForLocation work from
    // m_ewMode and would otherwise still serve the mode being left.
    m_ewMode = mode;
    // The pages kept ready belong to the mode left.
    if (isViewLoaded())
        zx::PreparedLayers::clear(view()->layer());
    updateHeaderIcon();
    updateHeaderLabel();

    // Clock and forecast pages are kept for a quick return, whereas map and radar pages are
    // dropped and made anew next time. Radar pages are also stopped before they go.
    switch (m_ewPreviousMode) {
    case kModeClock:
        removeFromScreen(m_pClockCtrls, false, false, false);
        break;
    case kModeDays:
        // The earthquake map opens over the forecast page and returns to it.
        if (mode != kModeEQMap)
            removeFromScreen(m_pDaysCtrls, false, false, false);
        break;
    case kModeEQMap:
        dropTable(m_pEQMapCtrls, false, false);
        break;
    case kModeRadar:
        dropTable(m_pRadarCtrls, false, true);
        break;
    default:
        break;
    }

    m_pCfgService->loadPrefs();
    if (auto location = m_pCfgService->getLocation(m_currentCtrl); location && location->m_pCode()) {
        auto page = getCtrlForLocation(location->m_pGUID(), location->m_pCode(), location->m_pName());
        addCtrl(page, location->m_pCode(), location->m_pGUID());
        zx::Application::shared().setIdleTimerDisabled(false);
    }
    // Saved even when there was no location to show a page for.
    m_pCfgService->setGUIMode(mode);
    m_pCfgService->savePrefs();
    if (isViewLoaded())
        layoutRadarViews();
}

void ZephyrixClockViewController::tapDays()
{
    switch (m_ewMode) {
    case kModeClock:
    case kModeEQMap:
        setWeatherMode(kModeDays);
        break;
    case kModeDays:
        setWeatherMode(kModeClock);
        break;
    // From the radar the button leads to the mode whose icon the header shows; before the first
    // layout has chosen an icon, it leads to the forecast.
    case kModeRadar:
        if (m_eHeaderIcon == kHeaderIconClock)
            setWeatherMode(kModeClock);
        else if (m_eHeaderIcon == kHeaderIconDays || m_eHeaderIcon == kHeaderIconUnset)
            setWeatherMode(kModeDays);
        break;
    default:
        break;
    }
}

void ZephyrixClockViewController::tapRadar()
{
    setWeatherMode(m_ewMode == kModeRadar ? kModeClock : kModeRadar);
}

void ZephyrixClockViewController::showMapView(double longitude, double latitude, int)
{
    // The switch has to come first, since the lookup below answers with a page of the current
    // mode. The mode is checked again before zooming because no page may exist.
    setWeatherMode(kModeEQMap);
    if (auto page = getCtrlForCurrentLocation(); page && page->mode() == kModeEQMap)
        page->zoomToEQLocation(longitude, latitude);
}

void ZephyrixClockViewController::backFromMapView()
{
    setWeatherMode(kModeDays);
}

// ---- Paging

void ZephyrixClockViewController::showNextView(int direction)
{
    bool next = direction != 0;
    auto& cfg = *m_pCfgService;
    cfg.loadPrefs();
    // The location being left is read before the index moves; it is the fallback for finding the
    // old page when no shown identifier is recorded.
    auto old = cfg.getLocation(m_currentCtrl);
    Text oldCode = old ? old->m_pCode() : std::nullopt;
    Text oldGUID = old ? old->m_pGUID() : std::nullopt;
    int count = cfg.count();
    int index = m_currentCtrl;
    // Wraps at both ends: with 3 locations, next from 2 gives 0 and back from 0 gives 2. With one
    // location or none the index stays, so moved is false.
    if (next)
        index = m_currentCtrl + 1 < count ? m_currentCtrl + 1 : (count >= 2 ? 0 : m_currentCtrl);
    else
        index = m_currentCtrl >= 1 ? m_currentCtrl - 1 : (count >= 2 ? count - 1 : m_currentCtrl);
    bool moved = index != m_currentCtrl;
    // The push takes its picture of the old page when it is added, so it goes
    // on before the header, the dots and the page change.
    if (moved) {
        // The same condition decides further down whether a new page is shown, so no push starts
        // for a location without a code.
        auto location = cfg.getLocation(index);
        if (location && location->m_pCode())
            animatePage(next);
    }
    m_currentCtrl = index;
    if (m_pPageControl) {
        m_pPageControl->setNumberOfPages(count);
        m_pPageControl->setCurrentPage(m_currentCtrl);
    }
    showLocationHeader(m_currentCtrl);
    cfg.setCityPosition(m_currentCtrl);
    cfg.savePrefs();
    // Without a move, the dots, the header and the saved position have still been refreshed.
    if (!moved)
        return;
    if (auto* window = zx::Window::keyWindow())
        window->setBackgroundColor(m_eclColorScheme == eclLight ? zx::Color::white() : zx::Color::black());
    auto location = cfg.getLocation(m_currentCtrl);
    if (!location || !location->m_pCode())
        return;
    auto page = getCtrlForLocation(location->m_pGUID(), location->m_pCode(), std::nullopt);
    // Has to run before addCtrl, which overwrites the recorded code and identifier. The recorded
    // pair is preferred, as it names the page last put on the screen.
    auto oldPage = m_currentGUID ? getCtrlForLocation(m_currentGUID, m_currentCode, std::nullopt)
                                 : getCtrlForLocation(oldGUID, oldCode, std::nullopt);
    if (!page)
        return;
    // When both lookups return the same page, its view has to stay.
    if (oldPage && oldPage != page) {
        if (auto view = oldPage->pageView())
            view->removeFromSuperview();
    }
    addCtrl(page, location->m_pCode(), location->m_pGUID());
    page->reloadDataBack();
    page->viewActivated();
    prepareNeighbourPages();
}

// The pages beside the shown one (made already) keep their pictures ready,
// so that the next page move paints them instead of drawing them.
void ZephyrixClockViewController::prepareNeighbourPages()
{
    if (!isViewLoaded())
        return;
    auto& cfg = *m_pCfgService;
    int count = cfg.count();
    std::vector<std::shared_ptr<zx::Layer>> layers;
    for (int step : { 1, -1 }) {
        // Adding count keeps the left operand from going negative, as % in C++ keeps its sign:
        // with 5 locations at index 0, step -1 gives (0 - 1 + 5) % 5 = 4.
        int index = count >= 2 ? (m_currentCtrl + step + count) % count : m_currentCtrl;
        if (index == m_currentCtrl)
            continue;
        auto location = cfg.getLocation(index);
        if (!location)
            continue;
        // The last argument forbids creation, so preparing neighbours never starts a download for
        // a page the user has not opened.
        auto page = getCtrlForLocationEx(location->m_pGUID(), location->m_pCode(), location->m_pName(), true);
        if (auto pageView = page ? page->pageView() : nullptr)
            layers.push_back(pageView->layerPtr());
    }
    zx::PreparedLayers::set(view()->layerPtr(), layers);
}

void ZephyrixClockViewController::animatePage(bool next)
{
    if (!isViewLoaded())
        return;
    auto* target = view()->superview() ? view()->superview() : view();
    auto push = zx::Transition::animation();
    push->setType(zx::Transition::Type::Push);
    push->setDuration(kPageTransitionDuration);
    push->setTimingFunction(zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::EaseInEaseOut));
    bool upsideDown = zx::DeviceProfile::current().orientation() == zx::DeviceProfile::Orientation::PortraitUpsideDown;
    // Next enters from the right on an upright device and from the left on one held upside down;
    // going back is the mirror image of both.
    bool fromRight = next != upsideDown;
    push->setSubtype(fromRight ? zx::Transition::Subtype::FromRight : zx::Transition::Subtype::FromLeft);
    target->layer().addAnimation(push, "SwitchToView1");
}

void ZephyrixClockViewController::pageControlPageDidChange(customPageControl& control)
{
    // Compares the control's page with the shown one for the direction only and moves a single
    // step. showNextView then sets the dots to the page reached.
    showNextView(control.currentPage() > m_currentCtrl ? 1 : 0);
}

bool ZephyrixClockViewController::keyPressed(const std::string& key)
{
    // A presented screen keeps the arrow keys for itself.
    if (presentedViewController())
        return false;
    if (key == "Right") {
        showNextView(1);
        return true;
    }
    if (key == "Left") {
        showNextView(0);
        return true;
    }
    return false;
}

bool ZephyrixClockViewController::wheelTurned(double notchesX, double notchesY)
{
    // Sideways turns page everywhere; the forecast page's strip and pager
    // scroll with the ordinary wheel, so it pages only the other modes.
    double turn = notchesX != 0 ? -notchesX : (m_ewMode == kModeDays ? 0 : -notchesY);
    // A sideways turn wins over a vertical one. For example, notchesX of 1 gives -1 and pages
    // back, while notchesY of -1 outside the forecast gives 1 and pages on. Zero is reported as
    // unused, leaving the wheel to the page's own scrolling.
    if (turn == 0)
        return false;
    showNextView(turn > 0 ? 1 : 0);
    return true;
}

// ---- Forwarding to the shown page

void ZephyrixClockViewController::stopTimer(bool stop)
{
    auto page = getCtrlForCurrentLocation();
    if (!page)
        return;
    // Stopping halts the page itself before its timer; resuming touches just the timer.
    if (stop)
        page->stop();
    page->stopTimer(stop);
}

void ZephyrixClockViewController::didBecomeActive()
{
    stopTimer(false);
}

std::string ZephyrixClockViewController::getWeatherDescription()
{
    // Stays empty when there is no page or the page has no description.
    std::string text;
    if (auto page = getCtrlForCurrentLocation()) {
        if (auto description = page->getWeatherDescription())
            text += *description;
    }
    return text;
}

void ZephyrixClockViewController::observeValueForKeyPathEx(
    const std::string& keyPath, const void* object, const zx::PlistDict& change, const std::string& context)
{
    // Uses a lookup that never makes a page, so a change notice does not create one merely to
    // deliver it.
    auto page = getCtrlForCurrentLocationEx(true);
    if (!page)
        return;
    if (auto* client = page->observerClient())
        client->observeValueForKeyPathEx(keyPath, object, change, context);
}

// ---- Locations chosen from outside

void ZephyrixClockViewController::setRemoteLocation(const Text& code)
{
    m_pRemoteLocation = code;
}

void ZephyrixClockViewController::setRemoteAlertLocation(const Text& code, const Text& title)
{
    m_pRemoteAlertLocation.reset();
    m_pRemoteAlertTitle.reset();
    m_pRemoteAlertLocation = code;
    // A title is kept only together with a code, since the code is what later picks the page to
    // receive it.
    if (code && title)
        m_pRemoteAlertTitle = title;
}

void ZephyrixClockViewController::selectedLocationRemote(const Text& code)
{
    // Assigned directly, so the page clean-up and the saving done by setWeatherMode do not run
    // here. It comes before selectedLocation so that the page chosen there belongs to the
    // forecast.
    m_ewMode = kModeDays;
    selectedLocation(code);
}

void ZephyrixClockViewController::selectedLocation(const Text& location)
{
    if (location) {
        int position = m_pCfgService->getPositionForLocation(*location);
        // A negative position means the code is not in the saved list; the shown page then stays,
        // but the popover below still closes. The null screen tells that no settings screen was
        // involved.
        if (position >= 0)
            preferencesViewControllerDidFinishEx(nullptr, false, position);
    }
    if (m_popoverController) {
        m_popoverController->dismissPopoverAnimated(true);
        m_popoverController.reset();
    }
}

void ZephyrixClockViewController::popoverControllerDidDismissPopover(KVPopoverController&)
{
    m_popoverController.reset();
}
