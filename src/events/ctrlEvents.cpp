/*
 * Runs a row of six tabs over six contents of which one shows at a time. The tab mode, a small bit
 * set, ties the parts together: the constructor reads it from the settings, loads, taps and
 * intents change it, and storeMode writes it back after a load that changed it or a tab tap that
 * differs from the stored value. Tab changes go through show(), which hides the other contents and
 * refreshes the tab pictures, while report() tells the delegate separately. A click is tried as an
 * intent, then as a tab tap, and last goes to the visible content.
 */
#include "events/ctrlEvents.h"

#include "events/ctrl365.h"
#include "events/ctrlAir.h"
#include "events/ctrlAlerts.h"
#include "events/ctrlBuoy.h"
#include "events/ctrlEQ.h"
#include "events/ctrlTide.h"
#include "events/eventTab.h"
#include "events/eventsCommon.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/IRequestResync.h"
#include "screen-parts/ctrlItem.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/PostTask.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

using namespace events_ui;

namespace {

// One row per tab, indexed by the Tab value, so the table must stay in the order of that enum.
struct TabInfo {
    // Stem of the picture names: "e" becomes "e-on" or "e-off", with "_w" added in the light
    // scheme.
    const char* imageKey;
    int tapValue; // the tab mode a tap on the tab stores
    int number; // what the delegate hears
    // Bit in the mode given to doClick that selects this tab. It is 0 for alerts, so no intent can
    // choose them.
    int intentBit;
    // Bit that marks the tab in the stored mode. For the five tabs that have one, tapValue is this
    // bit plus 4, for example 16 + 4 = 20 for quakes; the two columns have to change together.
    int modeBit;
};

using Tab = ctrlEvents::Tab;

// In column order.
constexpr TabInfo kTabs[ctrlEvents::kTabCount] = {
    { "a", 2, 1, 0, 0 },
    { "e", 20, 2, 0x100, 16 },
    { "t", 68, 4, 0x400, 64 },
    { "b", 132, 7, 0x800, 128 },
    { "aq", 260, 8, 0x200, 256 },
    { "3", 36, 3, 0x1000, 32 },
};

// The order in which the panel looks for the content that shows.
constexpr Tab kShowOrder[] = { Tab::kAlerts, Tab::kQuakes, Tab::k365, Tab::kTide, Tab::kBuoy, Tab::kAir };
// If several intent bits are set, every matching tab is shown and reported in this order and the
// last one stays: 0x500 shows quakes, then tide.
constexpr Tab kIntentOrder[] = { Tab::kQuakes, Tab::kAir, Tab::kBuoy, Tab::kTide, Tab::k365 };
// Here the first match wins, so a mode with several tab bits opens the earliest tab in this list.
constexpr Tab kRememberedOrder[] = { Tab::kQuakes, Tab::k365, Tab::kTide, Tab::kBuoy, Tab::kAir };
// Tide is absent, so an ordinary tap on its content answers 0. Alerts are absent because doClick
// handles them before using this list.
constexpr Tab kTapOrder[] = { Tab::kQuakes, Tab::k365, Tab::kBuoy, Tab::kAir };
// Used for mode 1 only. All six tabs take part, tide and alerts included.
constexpr Tab kProbeOrder[] = { Tab::kAir, Tab::kBuoy, Tab::k365, Tab::kTide, Tab::kAlerts, Tab::kQuakes };

// What a reader calls each tab, in column order, in the interface language.
constexpr const char* kTabNames[ctrlEvents::kTabCount]
    = { "Weather alerts", "Quakes", "Tides", "Sea and ocean buoys", "Air quality index", "365-day climate" };

// A tab of the row as the keyboard and a reader meet it: a page tab, named,
// selected while its content shows. It takes no touches (the panel takes
// none): Enter taps its middle, which the page hands to the panel as a tap.
class TabImage : public zx::ImageView {
public:
    // Keeps only the reference, since the panel is still under construction when its tab images
    // are made. The answers below are read from the panel at each call, so they follow every tab
    // change without an update.
    TabImage(const ctrlEvents& panel, Tab tab)
        : m_panel(panel)
        , m_tab(tab)
    { }
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::PageTab; }
    // A tab whose content was not created can neither take the focus nor count as enabled.
    bool isAccessibilityFocusable() const override { return m_panel.content(m_tab) != nullptr; }
    bool isAccessibilityEnabled() const override { return m_panel.content(m_tab) != nullptr; }
    bool isAccessibilitySelected() const override
    {
        eventTab* content = m_panel.content(m_tab);
        return content && !content->isHidden();
    }

private:
    // The panel owns its tab images and removes them before it goes.
    const ctrlEvents& m_panel;
    Tab m_tab;
};

// A load stores 1 for alerts and a tap stores 2. Neither contains a remembered-tab bit, so both
// lead back to alerts on the next load.
constexpr int kAlertsChosenByLoad = 1;
// Set in the tapValue of every tab except alerts; it tells a load to look for a tab bit.
constexpr int kRememberedTab = 4;
// The five modeBit values together: 16 + 32 + 64 + 128 + 256 = 0x1f0. A new tab bit must be added
// here too.
constexpr int kRememberedTabBits = 0x1f0;
// Answer of the alert list that doClick turns into the delegate numbers 5 and 6.
constexpr int kAlertCardOpenedOrClosed = 7;

} // namespace

// Creates the contents first and the tab images after them. The cfg argument is moved into m_pCfg,
// so the body must use the member. Without settings, or with quakes switched off in them, only the
// alert list is created, and the absence of m_pEQ_ marks that state from then on.
ctrlEvents::ctrlEvents(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language,
    std::shared_ptr<cfgService> cfg, int mode, int colorScheme)
    : zx::View(frame)
    , m_efcMode(mode)
    , m_eclColorScheme(colorScheme)
    , m_pCfg(std::move(cfg))
{
    // Read from the shared service, not from m_pCfg, so it also works when no settings were
    // passed.
    m_easmAlerts = cfgService::sharedCfgService()->getAlertSelectionMode();
    bool further = m_pCfg && m_pCfg->getEQEnabled();
    double T = further ? s(16) : -s(16);
    double x = frame.minX();
    double w = frame.width();
    double h = frame.height();
    m_pAlerts_ = ctrlAlerts::create({ x, T, w, h }, language, mode, colorScheme);
    m_tabs[kAlerts].content = m_pAlerts_;
    addSubview(m_pAlerts_);
    if (further) {
        zx::Rect full { x, 0, w, h };
        m_pEQ_ = ctrlEQ::create(full, language, m_pCfg, colorScheme);
        m_tabs[kQuakes].content = m_pEQ_;
        auto contentFactory = zx::appHook(&Hooks::contentFactory);
        // A factory replaces the built-in content completely. If it answers null the slot stays
        // empty, which the loop below and every later use of a content allow for.
        m_tabs[k365].content = contentFactory ? contentFactory(k365, full, language, mode, colorScheme)
                                              : ctrl365::create(full, language, mode, colorScheme);
        m_tabs[kBuoy].content = ctrlBuoy::create(full, language, mode, colorScheme);
        m_tabs[kAir].content = ctrlAir::create(0, full, language, mode, colorScheme);
        zx::Rect lowered { x, T, w, h };
        m_tabs[kTide].content = contentFactory ? contentFactory(kTide, lowered, language, mode, colorScheme)
                                               : ctrlTide::create(lowered, language, mode, colorScheme);
        for (Tab tab : { kQuakes, k365, kBuoy, kAir, kTide }) {
            if (!m_tabs[tab].content)
                continue;
            // Alerts stay as the only visible content until a load, a tap or an intent chooses
            // another.
            m_tabs[tab].content->setHidden(true);
            addSubview(m_tabs[tab].content);
        }
    }
    m_tab = zx::ImageView::create();
    addSubview(m_tab);
    auto translator = language ? language : CTessalyLanguage::sharedLanguage();
    for (Tab tab : { kAlerts, kQuakes, kTide, kBuoy, kAir, k365 }) {
        // Added after the contents, so the images lie above them.
        m_tabs[tab].image = std::make_shared<TabImage>(*this, tab);
        m_tabs[tab].image->setAccessibilityLabel(translator->translateFrom(kTabNames[tab]));
        addSubview(m_tabs[tab].image);
    }
    // Must come after m_pEQ_ is set, because the layout uses it to decide whether there is a tab
    // row.
    layoutPanel(frame, true);
    updateTabImage();
    setUserInteractionEnabled(false);
    // Nothing in the class clears this again, so loadEvents makes its choice of tab on every load.
    m_blFirstLoad = true;
}

// The tab images hold a plain reference to this panel, so they have to leave the view tree before
// it is gone. A content slot may be empty; an image never is.
ctrlEvents::~ctrlEvents()
{
    for (auto& slot : m_tabs) {
        if (slot.content)
            slot.content->removeFromSuperview();
    }
    m_tab->removeFromSuperview();
    for (auto& slot : m_tabs)
        slot.image->removeFromSuperview();
}

// Computes the tab columns and the frames of the contents. While creating, the contents are
// skipped because the constructor has just given them the same frames.
void ctrlEvents::layoutPanel(const zx::Rect& frame, bool creating)
{
    bool further = hasFurtherTabs();
    double x = frame.minX();
    double w = frame.width();
    double h = frame.height();
    double T = further ? s(16) : -s(16);
    double base = 29;
    if (cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        base = 39;
    else if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
        base = 33.93;
    // Without further tabs the row has no height, so its rectangles are empty.
    double H = further ? s(base) : 0;
    double Y = further ? s(-5) : 0;
    // Six equal columns: at a width of 375 each is 62.5 wide, and the quakes tab runs from 62.5 to
    // 125.
    double c = w / 6;
    for (int k = 0; k < kTabCount; ++k)
        m_tabs[k].rect = { k * c, Y, c, H };
    if (!creating) {
        for (int k = 0; k < kTabCount; ++k) {
            eventTab* content = m_tabs[k].content.get();
            if (!content)
                continue;
            // Must match the frames chosen in the constructor: alerts and tide start at T, the
            // other contents at the top.
            bool lowered = k == kAlerts || k == kTide;
            zx::Rect target { x, lowered ? T : 0, w, h };
            // With an equal frame there is no change to react to, so the layout is requested and
            // carried out explicitly.
            if (content->frame() == target) {
                content->setNeedsLayout();
                content->layoutIfNeeded();
            } else {
                content->setFrame(target);
            }
        }
    }
    m_tab->setFrame({ 0, Y, w, H });
    for (auto& slot : m_tabs)
        slot.image->setFrame(slot.rect);
}

void ctrlEvents::updateLayout(const zx::Rect& frame)
{
    layoutPanel(frame, false);
    updateTabImage();
}

void ctrlEvents::layoutSubviews()
{
    updateLayout(frame());
}

bool ctrlEvents::isShowing(Tab tab) const
{
    return m_tabs[tab].content && !m_tabs[tab].content->isHidden();
}

// The tab pictures are drawings, one per tab, state and colour scheme; they
// scale to the tab on every device.
void ctrlEvents::updateTabImage()
{
    std::string scheme = m_eclColorScheme == eclLight ? "_w" : "";
    // Turns every hidden tab off first; then the first visible one in kShowOrder gets the "on"
    // picture. If all contents are hidden, every tab ends up off.
    for (int k = 0; k < kTabCount; ++k) {
        if (!isShowing(Tab(k)))
            m_tabs[k].image->setImage(
                cfgScreen::imageNamedForDevice(zx::format("%@-off%@", kTabs[k].imageKey, scheme)));
    }
    for (Tab tab : kShowOrder) {
        if (!isShowing(tab))
            continue;
        m_tabs[tab].image->setImage(cfgScreen::imageNamedForDevice(zx::format("%@-on%@", kTabs[tab].imageKey, scheme)));
        return;
    }
}

// A tab without content keeps the panel on the tab it shows.
void ctrlEvents::show(Tab tab)
{
    if (!m_tabs[tab].content)
        return;
    for (int k = 0; k < kTabCount; ++k) {
        if (m_tabs[k].content)
            m_tabs[k].content->setHidden(k != tab);
    }
    updateTabImage();
}

void ctrlEvents::report(int tabNumber)
{
    if (m_delegate)
        m_delegate->eventTabSelected(tabNumber);
}

// Makes alerts the choice of a load. The delegate hears 1 even if they were already visible;
// saving is left to loadEvents, which compares the modes.
void ctrlEvents::chooseAlerts()
{
    if (!m_pAlerts_)
        return;
    m_easmAlerts = kAlertsChosenByLoad;
    if (m_pAlerts_->isHidden())
        buttonClickedAlerts();
    report(kTabs[kAlerts].number);
}

void ctrlEvents::storeMode()
{
    auto cfg = cfgService::sharedCfgService();
    cfg->setAlertSelectionMode(m_easmAlerts);
    cfg->savePrefs();
}

void ctrlEvents::loadEvents(const std::shared_ptr<ctrlItem>& item)
{
    if (!item)
        return;
    // Compared at the end, so the settings are written only if this load changed the mode. A mode
    // set by an intent is already in here and therefore stays unsaved.
    int entryMode = m_easmAlerts;
    if (m_blFirstLoad) {
        // A tile opened for a pushed alert skips the remembered tab. With mode 20 the other branch
        // fails as well, so the panel keeps what it shows and reports nothing.
        if (!item->m_blRemoteAlertTitle() && (m_easmAlerts & kRememberedTab)) {
            auto remembered = std::find_if(std::begin(kRememberedOrder), std::end(kRememberedOrder),
                [this](Tab tab) { return (m_easmAlerts & kTabs[tab].modeBit) != 0; });
            if (remembered == std::end(kRememberedOrder)) {
                // Bit 4 without any tab bit names no tab, so alerts take over.
                chooseAlerts();
            } else if (m_tabs[*remembered].content) {
                if (m_tabs[*remembered].content->isHidden())
                    show(*remembered);
                report(kTabs[*remembered].number);
            }
        } else if ((m_easmAlerts & kRememberedTabBits) == 0) {
            // Reached with modes such as 0, 1 and 2. After a tap on alerts this turns 2 into 1,
            // which is then saved.
            chooseAlerts();
        }
    }
    // Each content loads after the current main-thread work. The queued work
    // holds the contents weakly: a panel that goes meanwhile loads nothing.
    for (Tab tab : kShowOrder) {
        if (!m_tabs[tab].content)
            continue;
        std::weak_ptr<eventTab> content = m_tabs[tab].content;
        zx::postReply(content, [content, item] { content.lock()->loadTab(item); });
    }
    if (m_easmAlerts != entryMode)
        storeMode();
}

// Returns the tab column under a window point, or -1.
int ctrlEvents::tapped(zx::Point p) const
{
    if (cfgService::isLandscape()) {
        zx::Rect strip = m_tab->convertRectToView(m_tab->bounds(), nullptr);
        if (!strip.contains(p))
            return -1;
        double c = strip.width() / 6;
        double x = p.x;
        if (x < c)
            return kAlerts;
        for (int k = 1; k < 5; ++k) {
            // Both comparisons are strict, so a tap exactly on a border belongs to no tab. With
            // columns of 62.5, x = 62.5 is neither below the first limit nor above it.
            if (x > k * c && x < (k + 1) * c)
                return k;
        }
        return x > 5 * c ? k365 : -1;
    }
    for (Tab tab : kShowOrder) {
        zx::Rect rect = m_tabs[tab].rect;
        rect.origin = convertPointToView(rect.origin, nullptr);
        if (rect.contains(p))
            return tab;
    }
    return -1;
}

// The order matters: intent bits win whatever the point is, and the tab row is tested before the
// content below it.
int ctrlEvents::doClick(zx::Point p, int mode)
{
    bool intent = false;
    for (Tab tab : kIntentOrder) {
        if (!(mode & kTabs[tab].intentBit))
            continue;
        m_easmAlerts = kTabs[tab].tapValue;
        show(tab);
        report(kTabs[tab].number);
        intent = true;
    }
    if (intent)
        return 1;

    int hit = tapped(p);
    if (hit >= 0) {
        Tab tab = Tab(hit);
        m_easmAlerts = kTabs[tab].tapValue;
        show(tab);
        report(kTabs[tab].number);
        // Compared with the stored value, not with the previous m_easmAlerts, so tapping the tab
        // an earlier intent had opened still saves it.
        if (m_easmAlerts != cfgService::sharedCfgService()->getAlertSelectionMode())
            storeMode();
        return 0;
    }

    if (mode != 1) {
        if (m_pAlerts_ && !m_pAlerts_->isHidden()) {
            int result = m_pAlerts_->doClick(p, mode);
            if (result != kAlertCardOpenedOrClosed)
                return result;
            // The alert list answers 7 both for opening and for closing, so its state after the
            // click decides between 5 and 6.
            report(m_pAlerts_->isExpanded() ? 5 : 6);
            return result;
        }
        for (Tab tab : kTapOrder) {
            if (isShowing(tab))
                return m_tabs[tab].content->doClick(p, mode);
        }
        return 0;
    }
    for (Tab tab : kProbeOrder) {
        if (isShowing(tab))
            return m_tabs[tab].content->doClick(p, mode);
    }
    return 0;
}

// Height of the visible content with its fraction cut off. If none is visible it is the largest of
// all, where an empty slot counts as 0.
double ctrlEvents::getHeight()
{
    double heights[kTabCount] = {};
    for (int k = 0; k < kTabCount; ++k) {
        if (m_tabs[k].content)
            heights[k] = std::trunc(m_tabs[k].content->getHeight());
    }
    for (Tab tab : kShowOrder) {
        if (isShowing(tab))
            return heights[tab];
    }
    return *std::max_element(std::begin(heights), std::end(heights));
}

void ctrlEvents::setDetailPos(double position)
{
    // Hidden contents get the position too, so a tab shown later already has it.
    for (Tab tab : { kQuakes, kAlerts, k365, kTide, kBuoy, kAir }) {
        if (m_tabs[tab].content)
            m_tabs[tab].content->setDetailPos(position);
    }
}

double ctrlEvents::getSelectedLat() const
{
    return m_pEQ_ ? m_pEQ_->m_dLat() : 0;
}

double ctrlEvents::getSelectedLon() const
{
    return m_pEQ_ ? m_pEQ_->m_dLon() : 0;
}

int ctrlEvents::getSelectedPos() const
{
    // 0 is also the index of the first line, so this value alone does not tell whether there is a
    // quake list.
    return m_pEQ_ ? m_pEQ_->m_iPos() : 0;
}

zx::View* ctrlEvents::hitTest(zx::Point point, const zx::Event* event)
{
    const auto& children = subviews();
    // Goes from the last added child to the first, so the tab images are asked before the
    // contents. Neither the bounds of the panel nor its disabled interaction are checked before
    // the children have been asked.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        zx::Point local = (*it)->convertPointFromView(point, this);
        if (zx::View* hit = (*it)->hitTest(local, event))
            return hit;
    }
    return zx::View::hitTest(point, event);
}
