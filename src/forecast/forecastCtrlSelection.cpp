// How the forecast page ties its strip and its detail pager together: the
// strip's selection goes to the pager, the pager's page and events tab move
// the strip below the screen or back and drive the two arrows.
#include "forecast/forecastCtrl.h"

#include "forecast/ctrlDays.h"
#include "screen-parts/ctrlItem.h"
#include "screen-parts/efcMode.h"
#include "screen-parts/forecastCommon.h"

#include "controls/TransitionImageView.h"
#include "settings/cfgService.h"
#include "settings/settingModes.h"

#include "platform/views/ViewAnimationOptions.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>

using namespace forecast_ui;

// ---- Day selection -------------------------------------------------------------------------------

void forecastCtrl::selectedItem(int index)
{
    // Index -1 asks the page to settle the selection itself. It skips the equality test below, so
    // the day goes to the pager again even when the index stays the same. Without a strip, -1 is
    // treated as an ordinary index.
    if (index == -1 && m_pDaysCtrl_) {
        if (m_iSelected_ >= 0) {
            index = m_iSelected_;
        } else {
            int alert = m_pDaysCtrl_->getAlertIndexForTitle(m_pstrRemoteAlertTitle_);
            // A negative lookup result means no tile carries the alert title. The fallback is then
            // tile 1 under essToday and tile 0 otherwise.
            index = alert >= 0 ? alert : (m_edSelectionOptions_ == essToday ? 1 : 0);
        }
    } else if (index == m_iSelected_) {
        return;
    }
    // Stored before the pager check, so a page without a pager still keeps track of its selection.
    m_iSelected_ = index;
    if (!m_pDetails_)
        return;
    m_pDetails_->setDay(m_pDaysCtrl_ ? m_pDaysCtrl_->getItemAt(index) : nullptr);
    m_pDetails_->updateDisplay();
}

// Clearing the index first makes selectedItem(-1) pick the default tile instead of confirming the
// old one. The strip is told last, because the index it needs is known only then. Without a strip
// selectedItem returns at once and the index stays -1.
void forecastCtrl::resetSelected()
{
    m_iSelected_ = -1;
    selectedItem(-1);
    if (m_pDaysCtrl_)
        m_pDaysCtrl_->requiredSelection(m_iSelected_);
}

void forecastCtrl::resetRemoteAlert()
{
    if (!m_pstrRemoteAlertTitle_)
        return;
    m_pstrRemoteAlertTitle_.reset();
    if (m_pDaysCtrl_)
        m_pDaysCtrl_->resetRemoteAlert();
}

// ---- The pager's reports ------------------------------------------------------------------------

void forecastCtrl::detailWillSelected(int index, int)
{
    // Page 2 is the one page whose strip position depends on the events tab: tabs 1, 6 and 8 bring
    // the strip back, 2 to 5 and 7 send it away. Any other tab leaves it where it is.
    if (index == 0 || index == 1) {
        hideDays(false);
    } else if (index == 3) {
        hideDays(true);
    } else if (index == 2) {
        int tab = m_currentEventTab_;
        if (tab == 1 || tab == 6 || tab == 8)
            hideDays(false);
        else if (tab >= 2 && tab <= 7)
            hideDays(true);
    }
}

void forecastCtrl::eventTabSelected(int tab)
{
    if (tab == m_currentEventTab_)
        return;
    // Without a pager this is -1: the tab is still remembered, but the strip does not move.
    int last = m_pDetails_ ? m_pDetails_->m_edtLast() : -1;
    // Tab 6 is stored as 6 on page 3 and as 1 elsewhere. That is why the range 2 to 7 below may
    // include 6: it can hold that value there only when page 3 is showing.
    if (tab == 6)
        m_currentEventTab_ = last == 3 ? 6 : 1;
    else
        m_currentEventTab_ = tab;
    if (last == 2 || last == 3)
        hideDays(m_currentEventTab_ >= 2 && m_currentEventTab_ <= 7);
}

// A height of 0 means the page has no wish of its own. With the strip below a phone's screen, page
// 3 gets the pulled-up height, say 600; on a tablet page 1316 high the larger value wins and the
// result is 1316.
zx::Size forecastCtrl::suggestDetailSize(int index)
{
    bool below = m_pDaysCtrl_ && m_pDaysCtrl_->isMovedBelowScreen();
    bool eventsPage = index == 3 || (index == 2 && m_currentEventTab_ >= 1 && m_currentEventTab_ <= 7);
    double height = below && eventsPage && m_pDetails_ ? m_pDetails_->pulledUpPageHeight() : 0;
    if (index == 2 || index == 3)
        height = std::max(height, eventsRoom(index == 3 || below));
    return { 0, height };
}

// A tablet's pages are much shorter than the page itself: the events tabs,
// which run longer than a page (the pollutant rows, the archive's legend, the
// quake list), take the room down to the strip, or to the bottom with the
// strip away, rather than stop over a blank band. Phones' pages fill it already.
double forecastCtrl::eventsRoom(bool stripAway) const
{
    // Returning 0 lets std::max in suggestDetailSize keep the pulled-up height.
    if (!cfgService::isIPad() || !m_pDaysCtrl_ || isCompactMode(m_efcMode_))
        return 0;
    double page = bounds().height();
    return stripAway || m_pDaysCtrl_->isHidden() ? page : page - ctrlItem::stripHeight(false);
}

void forecastCtrl::detailSelected(int index)
{
    if (m_efcMode_ != efcNowWidget && m_pCfgService) {
        // Pages 2 and 3 are both saved as 2, so page 3 is not recorded as the start page.
        // Preferences are written only when the value changes.
        int start = index <= 1 ? index : 2;
        if (index >= 0 && index <= 3 && m_pCfgService->getDetail() != start) {
            m_pCfgService->setDetail(start);
            m_pCfgService->savePrefs();
        }
    }
    if (!m_pScrollDownIcon || !m_pScrollUpIcon)
        return;
    // This runs before the range check, so even an index outside 0 to 3 makes hidden arrows
    // visible.
    for (auto* arrow : { m_pScrollDownIcon.get(), m_pScrollUpIcon.get() }) {
        if (arrow->isHidden())
            arrow->setHidden(false);
    }
    if (index < 0 || index > 3)
        return;
    // Page 0 clears the down arrow, the others set it. Testing isImage first avoids setting an
    // image again on each page change.
    if (index == 0) {
        if (m_pScrollDownIcon->isImage())
            m_pScrollDownIcon->setImage(nullptr, true);
    } else if (!m_pScrollDownIcon->isImage()) {
        m_pScrollDownIcon->setImage(cfgScreen::imageNamedForDevice(arrowImageName(true)), true);
    }
    if (!m_pScrollUpIcon->isImage())
        m_pScrollUpIcon->setImage(cfgScreen::imageNamedForDevice(arrowImageName(false)), true);
}

void forecastCtrl::detailShowArrows()
{
    for (auto* arrow : { m_pScrollDownIcon.get(), m_pScrollUpIcon.get() }) {
        if (arrow)
            animateChange(arrow, "arrows");
    }
}

void forecastCtrl::animateChange(zx::View* view, const std::string&)
{
    if (!view)
        return;
    // A fade in from transparent, then a fade out: the arrows only hint.
    std::weak_ptr<zx::View> weak = view->shared_from_this();
    zx::View::animateWithDuration(
        1.0,
        [view] {
            view->setAlpha(0);
            view->setAlpha(1);
        },
        [weak](bool) {
            // The fade out starts a second later, when the arrow may be gone, so it is reached
            // through a weak pointer. The arrow ends at alpha 0 without being hidden.
            auto arrow = weak.lock();
            if (!arrow)
                return;
            zx::View::animateWithDuration(1.0, [view = arrow.get()] {
                view->setAlpha(1);
                view->setAlpha(0);
            });
        });
}

// A page built after the selection was made has not seen its setDay, so the current tile is sent
// again, addressed by page type.
void forecastCtrl::detailCreatedDelayed(int pageType)
{
    if (m_pDetails_)
        m_pDetails_->setDayEx(m_pDaysCtrl_ ? m_pDaysCtrl_->getItemAt(m_iSelected_) : nullptr, pageType);
}

void forecastCtrl::detailRequestedLoad(IDetailPage* page)
{
    if (page && m_pDaysCtrl_)
        page->Load(m_pDaysCtrl_->getSelectedItem(), true);
}

// ---- Sent by the main screen, the pager or the widgets ---------------------------------------

void forecastCtrl::setDetail(int index, bool animation)
{
    // Accepts 0 to 2, the same values detailSelected saves as a start page; 3 is ignored.
    if (m_pDetails_ && index >= 0 && index <= 2)
        m_pDetails_->setDetail(index, 0.0, animation);
}

void forecastCtrl::stopTimer(bool stop)
{
    if (m_pDetails_)
        m_pDetails_->stopTimer(stop);
}

void forecastCtrl::widgetActiveDisplayModeDidChange(int displayMode)
{
    if (m_pDetails_)
        m_pDetails_->widgetActiveDisplayModeDidChange(displayMode);
}

// Repeated calls in the same direction return here. This also protects m_savedDaysOrigin: a second
// hide would otherwise save the position below the screen as the place to return to.
void forecastCtrl::hideDays(bool hide)
{
    if (!m_pDaysCtrl_ || m_pDaysCtrl_->isMovedBelowScreen() == hide)
        return;
    zx::Rect strip = m_pDaysCtrl_->frame();
    zx::Point target;
    if (hide) {
        m_savedDaysOrigin = strip.origin;
        target = { strip.origin.x, frame().maxY() + cfgScreen::appStatusHeightUnscaled() };
    } else if (m_savedDaysOrigin.x > 0 || m_savedDaysOrigin.y > 0) {
        target = m_savedDaysOrigin;
    } else {
        // With no saved origin the strip is set against the bottom edge: a strip 100 high in a
        // frame ending at 667 goes to 567.
        target = { strip.origin.x, frame().maxY() - strip.size.height };
    }
    zx::Rect moved { target, strip.size };
    if (moved == strip)
        return;
    // The flag changes before the animation starts, so suggestDetailSize and a further hideDays
    // already see the new state while the strip is still moving.
    m_pDaysCtrl_->setIsMovedBelowScreen(hide);
    auto days = m_pDaysCtrl_;
    auto arrow = m_pScrollUpIcon;
    double lift = cfgService::isIPad() ? s(4) : 0;
    unsigned curve = hide ? zx::ViewAnimationOptionCurveEaseIn : zx::ViewAnimationOptionCurveEaseOut;
    zx::View::animateWithDuration(0.3, 0, curve, [this, days, arrow, moved, lift] {
        days->setFrame(moved);
        if (arrow) {
            zx::Rect f = arrow->frame();
            // The arrow's bottom edge stays on the strip's top edge, 4 scaled points lower on a
            // tablet, and the page tabs are laid out from the arrow's new frame.
            arrow->setFrame({ f.origin.x, moved.origin.y - f.size.height + lift, f.size.width, f.size.height });
            layoutPageTabs(arrow->frame());
        }
    });
}
