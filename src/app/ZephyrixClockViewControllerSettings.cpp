// What the main screen does when a settings screen or the location list
// closes, how it opens them, the provider switch and the release of pages.
#include "app/ZephyrixClockViewController.h"

#include "app/SlidingRightVC.h"
#include "app/SlidingRootVC.h"
#include "app/myNavBar.h"

#include "controls/KVPopoverController.h"
#include "controls/VerticallyAlignedLabel.h"
#include "feeds/iconService.h"
#include "i18n/CTessalyLanguage.h"
#include "locations/LocationsViewController.h"
#include "settings-ui/LocationsVC.h"
#include "settings-ui/widgetVC.h"
#include "settings/cfgService.h"
#include "settings/ewpProvider.h"

#include "platform/layers/Transition.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// These two are location codes, not display texts: tapProvider compares them with the codes in the
// list and writes them into it. A changed spelling would no longer match entries already stored.
constexpr const char* kFollowMeForeca = "Current location Foreca";
constexpr const char* kFollowMeIntellicast = "Current location Intellicast";

}

// ---- Settings callbacks

void ZephyrixClockViewController::preferencesViewControllerDidFinish(zx::ViewController* screen)
{
    // A negative page leaves m_currentCtrl and the stored city position as they are.
    preferencesViewControllerDidFinishEx(screen, false, -1);
}

void ZephyrixClockViewController::preferencesViewControllerDidFinishWithPage(zx::ViewController* screen, int goPage)
{
    preferencesViewControllerDidFinishEx(screen, false, goPage);
}

void ZephyrixClockViewController::preferencesViewControllerDidFinishWithRestart(zx::ViewController* screen)
{
    if (screen && presentedViewController())
        dismissViewControllerAnimated(true);
    cfgService::applyColorSchemeForApp();
}

void ZephyrixClockViewController::preferencesViewControllerDidFinishWithReload(zx::ViewController*)
{
    if (!m_pCfgService) {
        if (presentedViewController())
            dismissViewControllerAnimated(true);
        return;
    }
    // The settings screen stays open under the alert. The reload that the alert starts closes both
    // when it ends.
    createProgressionAlertWithMessage(
        CTessalyLanguage::sharedLanguage()->translateFrom("getting weather now ..."), true);
}

// Rebuilds the main screen from the preferences after a settings screen has closed: closes that
// screen, drops the pages of all three tables, reads the preferences, then puts up and activates
// the page of the current location. A null screen means that there is nothing to dismiss, which is
// how viewDidAppear uses it.
void ZephyrixClockViewController::preferencesViewControllerDidFinishEx(
    zx::ViewController* screen, bool update, int goPage)
{
    if (screen && presentedViewController())
        dismissViewControllerAnimated(true);
    dropTable(m_pClockCtrls, true, false);
    dropTable(m_pDaysCtrls, false, false);
    dropTable(m_pRadarCtrls, false, false);
    auto& cfg = *m_pCfgService;
    cfg.loadPrefs();
    // The chosen page is set after loadPrefs, so that the values just read do not replace it, and
    // is saved at once.
    if (goPage >= 0) {
        m_currentCtrl = goPage;
        cfg.setCityPosition(goPage);
        cfg.savePrefs();
    }
    int count = cfg.count();
    auto location = cfg.getLocation(m_currentCtrl);
    if (!location && count > 0) {
        // Past the end of the list: show the first location, without storing it.
        m_currentCtrl = 0;
        location = cfg.getLocation(0);
    }
    if (m_pPageControl) {
        m_pPageControl->setNumberOfPages(count);
        m_pPageControl->setCurrentPage(m_currentCtrl);
    }
    Text code = location ? location->m_pCode() : std::nullopt;
    // A location without a code is treated like no location: an empty page is added. The same
    // happens with an empty list, where count is 0 and the fallback to the first location is
    // skipped.
    if (location && code) {
        auto page = getCtrlForLocation(location->m_pGUID(), code, location->m_pName());
        addCtrl(page, code, location->m_pGUID());
        if (update && page)
            page->reloadDataBackForced();
        if (page)
            page->viewActivated();
    } else {
        addCtrl(nullptr, std::nullopt, std::nullopt);
    }
    if (m_pLabelCtrl) {
        bool named = location && location->m_pName();
        showLocationHeader(m_currentCtrl);
        // The blanking comes after showLocationHeader so that it has the last word on the label,
        // the status line and the radar button.
        if (!named) {
            m_pLabelCtrl->setText("");
            if (m_pStatusLabelCtrl)
                m_pStatusLabelCtrl->setText("");
            if (m_pHeaderButtonRadarBtn)
                m_pHeaderButtonRadarBtn->setEnabled(false);
            if (m_pHeaderIconRadar)
                m_pHeaderIconRadar->setHidden(true);
        }
        layoutStartMessage();
        updateHeaderLabel();
    }
    // The follow-me location still waits for its place name, so a position is requested now
    // instead of at the next timer.
    if (code && cfgService::isFollowByLocation(code) && cfg.getLastKnownLocationRequiresGeocoding()
        && m_locationDelegate)
        m_locationDelegate->requestLocationUpdate();
}

// ---- Location screens

void ZephyrixClockViewController::showInfo(int kind)
{
    // Folds other values into 0 or 1, so the widget screen, kind 2, cannot be opened this way;
    // displayWidgetCfg passes its kind on unchanged.
    showInfoEx(kind ? 1 : 0);
}

void ZephyrixClockViewController::displayWidgetCfg(int kind)
{
    showInfoEx(kind);
}

// Presents a screen over the main one: kind 2 is the widget screen, kind 1 the location list that
// starts adding at once, and other values the plain list. Nothing happens before the view is
// loaded or while another screen is presented, so a second tap does not stack a second screen.
void ZephyrixClockViewController::showInfoEx(int kind)
{
    if (!isViewLoaded() || presentedViewController())
        return;
    if (auto page = getCtrlForCurrentLocation(); page && page->mode() == kModeRadar)
        page->stop();
    // The window's background can be seen behind the two screens while the flip turns them.
    if (auto* window = zx::Window::keyWindow())
        window->setBackgroundColor(zx::Color::black());
    std::shared_ptr<zx::ViewController> screen;
    if (kind == 2) {
        auto widgets = std::make_shared<widgetVC>();
        widgets->setM_blCallFromWidget(true);
        widgets->setDelegate(this);
        screen = widgets;
    } else {
        auto list = std::make_shared<LocationsViewController>();
        list->setDelegate(this);
        list->setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Locations"));
        list->m_blautoStartAdd = kind == 1;
        screen = list;
    }
    auto navigation = std::make_shared<zx::NavigationController>([] { return std::make_shared<myNavBar>(); }, screen);
    // The list that starts adding at once keeps the default transition.
    if (kind != 1)
        navigation->setModalTransitionStyle(zx::ModalTransitionStyle::FlipHorizontal);
    if (auto* bar = navigation->navigationBar()) {
        bar->setBarTintColor(zx::Color(0.2, 0.2, 0.2, 1.0));
        bar->setTintColor(zx::Color::white());
    }
    presentViewController(navigation, true);
    viewDidLoadEx(true);
}

void ZephyrixClockViewController::tapShowInfo()
{
    auto* container = dynamic_cast<SlidingRootVC*>(parentViewController());
    // The panel is used only if the setting asks for it, the container is a SlidingRootVC and a
    // right panel has been installed. Otherwise the list is presented as a modal screen.
    if (cfgService::prefersRightPanel() && container && container->underRightViewController()) {
        container->anchorTopViewTo(zx::SlidingSide::Left);
        return;
    }
    showInfo(0);
}

void ZephyrixClockViewController::addNewLocations()
{
    auto* container = dynamic_cast<SlidingRootVC*>(parentViewController());
    if (!cfgService::prefersRightPanel() || !container) {
        showInfo(1);
        return;
    }
    container->anchorTopViewTo(zx::SlidingSide::Left);
    // If the panel is not a SlidingRightVC, it is still pulled out but no adding starts.
    if (auto* menu = dynamic_cast<SlidingRightVC*>(container->underRightViewController()))
        menu->addLocation();
}

void ZephyrixClockViewController::viewDidAppear(bool)
{
    auto& cfg = *m_pCfgService;
    int count = cfg.count();
    if (m_pPageControl) {
        m_pPageControl->setNumberOfPages(count);
        m_pPageControl->setCurrentPage(m_currentCtrl);
    }
    if (count > 0) {
        // The start message is still visible although locations now exist, so the first page has
        // not been put up yet. Hiding the message first makes this run once; later appearances
        // find it hidden and skip the rebuild.
        if (m_pStartMessageCtrl && !m_pStartMessageCtrl->isHidden()) {
            m_pStartMessageCtrl->setHidden(true);
            preferencesViewControllerDidFinishWithPage(nullptr, 0);
        }
        return;
    }
    auto alive = m_weakFactory.weak();
    // With an empty list the add screen opens after one second. The count is taken again then,
    // because a location may have been added in the meantime, and the screen itself may be gone.
    zx::Timer::scheduled(1.0, false, [this, alive] {
        if (alive && m_pCfgService->count() == 0)
            addNewLocations();
    });
}

void ZephyrixClockViewController::showLocationsPopover()
{
    // The method is a toggle: a second call closes the open popover and creates nothing.
    if (m_popoverController) {
        m_popoverController->dismissPopoverAnimated(true);
        m_popoverController.reset();
        return;
    }
    if (!isViewLoaded() || !m_pLabelCtrl)
        return;
    // The popover points at the middle of the window whatever the name's width.
    zx::Rect anchor = m_pLabelCtrl->frame();
    // Only x is changed, so the popover keeps the label's height on screen. With the window's
    // middle at 160 and a label 200 wide, x becomes 160 - 100 = 60.
    anchor.origin.x = getAppFrame().midX() - anchor.width() / 2;
    auto list = std::make_shared<LocationsVC>(view());
    list->setListType(LocationsVC::kMainList);
    list->setDelegate(this);
    m_popoverController = std::make_unique<KVPopoverController>(list);
    m_popoverController->setPopoverContentSize(list->preferredContentSize());
    m_popoverController->setContainerViewProperties(improvedContainerViewProperties());
    m_popoverController->setDelegate(this);
    m_popoverController->presentPopoverFromRect(anchor, view(), KVPopoverArrowDirectionAny, false);
}

KVPopoverContainerViewProperties ZephyrixClockViewController::improvedContainerViewProperties()
{
    // A frameless popover: the list draws its own blurred, rounded card.
    KVPopoverContainerViewProperties p;
    p.rightContentMargin = -1;
    p.arrowMargin = 4;
    p.upArrowImageName = "popoverArrowUp.png";
    p.downArrowImageName = "popoverArrowDown.png";
    p.leftArrowImageName = "popoverArrowLeft.png";
    p.rightArrowImageName = "popoverArrowRight.png";
    return p;
}

// ---- Provider switch

void ZephyrixClockViewController::tapProvider()
{
    if (m_ewMode != kModeClock && m_ewMode != kModeDays)
        return;
    auto page = getCtrlForCurrentLocation();
    if (!page)
        return;
    auto code = page->m_pstrLocation();
    auto foreca = page->m_pstrLocationForeca();
    auto wsi = page->m_pstrLocationWSI();
    // All three codes must be known, even for a follow-me location, whose new code depends on the
    // provider alone.
    if (!code || !foreca || !wsi)
        return;
    int provider = cfgService::getProviderFromLocation(code);
    bool follow = cfgService::isFollowByLocation(code);
    Text newCode;
    // A follow-me location swaps between the two fixed codes: ewpUS goes to Foreca and ewpForeca
    // to Intellicast. Another provider leaves newCode empty and the tap does nothing.
    if (follow) {
        if (provider == ewpUS)
            newCode = std::string(kFollowMeForeca);
        else if (provider == ewpForeca)
            newCode = std::string(kFollowMeIntellicast);
    } else {
        // A fixed location swaps between its own two codes. With code "A", foreca "A" and wsi "B"
        // the first test gives "B"; the next tap finds code equal to wsi and goes back to "A". If
        // both tests hold, the second one wins.
        if (*code == *foreca)
            newCode = wsi;
        if (provider == ewpUS || *code == *wsi)
            newCode = foreca;
    }
    if (!newCode)
        return;
    auto& cfg = *m_pCfgService;
    int count = m_pPageControl ? m_pPageControl->numberOfPages() : cfg.count();
    int index = -1;
    Text guid;
    // The loop does not stop at a match, so with duplicate codes the last entry is taken.
    for (int i = 0; i < count; ++i) {
        auto location = cfg.getLocation(i);
        if (location && location->m_pCode() == newCode) {
            index = i;
            guid = location->m_pGUID();
        }
    }
    bool replaced = false;
    if (index < 0) {
        if (m_currentCtrl < 0)
            return;
        // The new code is not in the list yet, so the current entry is changed in place: its index
        // and the length of the list stay as they were. The guid is read after the change, so it
        // belongs to the entry as it now is.
        cfg.replaceCodeForLocation(m_currentCtrl, *newCode);
        cfg.savePrefs();
        index = m_currentCtrl;
        auto location = cfg.getLocation(index);
        guid = location ? location->m_pGUID() : std::nullopt;
        replaced = true;
    }
    // The fade takes its picture of the old page when it is added, so it goes
    // on before the page changes.
    if (isViewLoaded()) {
        auto* target = view()->superview() ? view()->superview() : view();
        auto transition = zx::Transition::animation();
        transition->setType(zx::Transition::Type::Fade);
        transition->setDuration(0.5);
        transition->setTimingFunction(
            zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::EaseInEaseOut));
        target->layer().addAnimation(transition, "SwitchToView1");
    }
    auto newPage = getCtrlForLocation(guid, newCode, std::nullopt);
    if (newPage) {
        // If the same page comes back, its view must stay, since that page is about to be shown
        // again.
        if (newPage != page) {
            if (auto view = page->pageView())
                view->removeFromSuperview();
        }
        addCtrl(newPage, newCode, guid);
        newPage->viewActivated();
    }
    m_currentCtrl = index;
    cfg.setCityPosition(index);
    cfg.savePrefs();
    if (m_pPageControl) {
        m_pPageControl->setNumberOfPages(cfg.count());
        m_pPageControl->setCurrentPage(m_currentCtrl);
    }
    showLocationHeader(m_currentCtrl);
    // The index, the stored position and the header are already updated at this point; only the
    // reload needs a page.
    if (!newPage)
        return;
    // A replaced entry is reloaded by force because its code is new. An entry that was already in
    // the list is forced only in the days mode, and only if getBadgeTemp says so.
    if ((m_ewMode == kModeDays && (newPage->getBadgeTemp() || replaced)) || (m_ewMode == kModeClock && replaced))
        newPage->reloadDataBackForced();
}

// ---- Memory

void ZephyrixClockViewController::releaseMemory(int level)
{
    // Level 1 keeps the current page and drops the rest. Level 2 spares the whole table of the
    // current mode, so in kModeDays the clock and radar pages go and the days pages stay. Other
    // levels drop all pages.
    std::shared_ptr<IMainScreenPage> keep = level == 1 ? getCtrlForCurrentLocation() : nullptr;
    auto release = [&](Table& table, bool clocks) {
        bool held = false;
        for (auto& [guid, page] : table) {
            if (page == keep) {
                held = true;
                continue;
            }
            // The page is detached before the table lets go of it, since someone else may still
            // hold it: its delegate is forgotten, a clock's timer is stopped and its view leaves
            // the screen.
            forgetDelegate(*page);
            if (clocks)
                page->stopTimer(true);
            if (auto view = page->pageView())
                view->removeFromSuperview();
        }
        table.clear();
        // The kept page goes back under the guid it reports itself, which need not be the key it
        // was found under. A table that did not hold it stays empty.
        if (held) {
            if (auto guid = keep->m_pstrLocationGUID())
                table[*guid] = keep;
        }
    };
    if (!m_pClockCtrls.empty() && !(level == 2 && m_ewMode == kModeClock))
        release(m_pClockCtrls, true);
    // The days table is also spared in kModeEQMap.
    if (!m_pDaysCtrls.empty() && !(level == 2 && (m_ewMode == kModeDays || m_ewMode == kModeEQMap)))
        release(m_pDaysCtrls, false);
    if (!m_pRadarCtrls.empty() && !(level == 2 && m_ewMode == kModeRadar))
        release(m_pRadarCtrls, false);
}
