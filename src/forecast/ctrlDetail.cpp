/*
 * Runs a vertical pager of up to three pages: the big icon (0), the details (1) and the events
 * (2). At rest all page frames share one y, held in m_dPos_ and m_dStartPos_, and getVisibleIndex
 * turns that y back into a page index, with 3 for a position further down in the events. The first
 * page is made at once and the others by timers, so code must cope with missing pages. Touches run
 * through doDrag, which moves the pages and settles them with setDetail, or through doClick for
 * taps. Delegates supply heights, load pages marked dirty and hear of the selection.
 */
#include "forecast/ctrlDetail.h"

#include "forecast/IDetailChanged.h"
#include "forecast/ctrlDays.h"
#include "forecast/ctrlDetailItem.h"
#include "forecast/detailMetrics.h"
#include "forecast/forecastCtrl.h"
#include "screen-parts/ctrlItem.h"
#include "screen-parts/efcMode.h"

#include "feeds/cityCode.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/UIAnimatedImage.h"
#include "screen-parts/clockStatusNotify.h"
#include "settings/cfgService.h"

#include "platform/runtime/Timer.h"
#include "platform/views/Touch.h"

#include <cmath>
#include <string>

namespace {

// Links a title the forecast page may carry as its remote alert title with the events tab that
// init opens for it.
struct ActivityTab {
    const char* title;
    int tab;
};

// Activities that open the forecast at one tab of the events panel.
constexpr ActivityTab kActivityTabs[] = {
    { "QuakesIntent", 2 },
    { "AirIntent", 8 },
    { "BuoyIntent", 7 },
    { "TideIntent", 4 },
};

// The pages other than the first follow a little later, in this order.
struct DelayedPages {
    int first;
    int after07;
    int after12;
};
// Indexed by the first page, so each row has to stand at the position its first field names. Row 1
// shows the details at once, the big icon after 0.7 seconds and the events after 1.2.
constexpr DelayedPages kDelayedPages[] = { { 0, 1, 2 }, { 1, 0, 2 }, { 2, 1, 0 } };

// These modes get no delayed pages, and the touch handlers neither drag nor click in them.
bool singlePageMode(int mode)
{
    return mode == efcMapNow || mode == efcNowWidget;
}

bool compactOrWidgetMode(int mode)
{
    return mode == efcMapDays || mode == efcMapNow || mode == efcMapHours || mode == efcDayWidget
        || mode == efcMultiViewWidget || mode == efcNowWidget;
}

} // namespace

// ---- Creation ----------------------------------------------------------------------------------

ctrlDetail::ctrlDetail(
    const zx::Rect& frame, forecastCtrl* parent, std::shared_ptr<cfgService> cfg, int mode, int colorScheme)
    : zx::View(frame)
    , m_pCfgService(std::move(cfg))
    , m_pforecastCtrl(parent)
    , m_efcMode_(mode)
    , m_eclColorScheme(colorScheme)
{ }

// The language argument is not passed on; createDetailEx gives the pages the shared language.
std::shared_ptr<ctrlDetail> ctrlDetail::create(const zx::Rect& frame, forecastCtrl* parent,
    std::shared_ptr<CTessalyLanguage>, std::shared_ptr<cfgService> cfg, int mode, int colorScheme)
{
    auto pager = std::make_shared<ctrlDetail>(frame, parent, std::move(cfg), mode, colorScheme);
    // The creation timers hold the pager weakly, so it is made shared first.
    pager->init();
    return pager;
}

void ctrlDetail::install(zx::AppContext& context)
{
    // The forecast page gets its pager through this hook and knows it only as an IDetailPager.
    context.hooks<forecastCtrl::Hooks>().detailPagerFactory
        = [](const zx::Rect& frame, forecastCtrl& page, std::shared_ptr<CTessalyLanguage> language,
              std::shared_ptr<cfgService> cfg, int mode, int colorScheme) {
              return std::static_pointer_cast<IDetailPager>(
                  create(frame, &page, std::move(language), std::move(cfg), mode, colorScheme));
          };
}

bool ctrlDetail::isInstalled()
{
    return static_cast<bool>(zx::appHook(&forecastCtrl::Hooks::detailPagerFactory));
}

ctrlDetail::~ctrlDetail()
{
    // A pending creation or hand-off must not reach a pager, a page or a
    // delegate that is gone.
    stopTimer();
    // The plain stopTimer covers only the creation timers, so these two are ended separately.
    for (auto* timer : { &m_tabTimer, &m_mapTimer }) {
        if (*timer)
            (*timer)->invalidate();
    }
    for (auto& page : m_pItems) {
        // Pages are told while they are still in the view tree, then taken out of it.
        page->detailWillUnload();
        page->removeFromSuperview();
    }
    m_pItems.clear();
}

double ctrlDetail::s(double n) const
{
    return cfgService::scaleX(static_cast<float>(n));
}

int ctrlDetail::animationMode() const
{
    // Without a settings object the animation mode counts as 1. It matters for the layout too,
    // because H passes it on when asking for page heights.
    return m_pCfgService ? m_pCfgService->getAnimationMode() : 1;
}

double ctrlDetail::H(int type) const
{
    return ctrlDetailItem::getDefaultHeight(type, animationMode());
}

double ctrlDetail::pulledUpPageHeight() const
{
    // Uses type 3 and animation mode 1 whatever the settings say, unlike H.
    return ctrlDetailItem::getDefaultHeight(3, 1);
}

int ctrlDetail::firstPage() const
{
    // Later rules override earlier ones: the stored choice, replaced by 0 if outside 0 to 2, then
    // page 1 for the single-page modes, then page 2 when a remote alert title is present, even in
    // those modes.
    int first = m_pCfgService ? m_pCfgService->getDetail() : 0;
    if (first < 0 || first > 2)
        first = 0;
    if (singlePageMode(m_efcMode_))
        first = 1;
    if (m_pforecastCtrl && m_pforecastCtrl->m_pstrRemoteAlertTitle())
        first = 2;
    return first;
}

void ctrlDetail::init()
{
    m_edtTouchBeginEnd = kNoPage;
    int first = firstPage();
    m_edtLast_ = first;
    // Only until the first layout pass, which moves every page to the rest of m_edtLast.
    double provisional = 0;
    if (m_efcMode_ != efcNowWidget) {
        if (first == 0)
            provisional = -H(1);
        else if (first == 2)
            provisional = H(1) + H(0);
    }
    m_dPos_ = m_dStartPos_ = provisional;
    setClipsToBounds(true);
    setBackgroundColor(zx::Color::clear());
    createDetailEx(first);

    // The events page was made just above, so it is there when the delayed tab selection looks for
    // it.
    if (first == 2 && m_pforecastCtrl) {
        const auto& title = m_pforecastCtrl->m_pstrRemoteAlertTitle();
        for (const ActivityTab& activity : kActivityTabs) {
            if (title && *title == activity.title)
                selectTabLater(activity.tab);
        }
    }
    if (!singlePageMode(m_efcMode_)) {
        const DelayedPages& order = kDelayedPages[first];
        createDetailDelayed(order.after07, 0.7);
        createDetailDelayed(order.after12, 1.2);
    }
    setNeedsLayout();
}

void ctrlDetail::selectTabLater(int tab)
{
    std::weak_ptr<zx::View> weak = weak_from_this();
    // The weak handle lets the pager be destroyed within the second; the timer then does nothing.
    m_tabTimer = zx::Timer::scheduled(1.0, false, [weak, tab] {
        auto self = std::static_pointer_cast<ctrlDetail>(weak.lock());
        if (!self)
            return;
        for (auto& page : self->m_pItems) {
            if (page->m_edtType() == ctrlDetailItem::kEvents)
                page->selectEventTab(tab);
        }
    });
}

void ctrlDetail::createDetailDelayed(int type, double delay)
{
    if (type < 0 || type > 2)
        return;
    // Each page type has its own timer, and a new request replaces a pending one, so repeated
    // calls do not add the same page twice.
    auto& timer = m_creationTimers[type];
    if (timer && timer->isValid())
        timer->invalidate();
    std::weak_ptr<zx::View> weak = weak_from_this();
    timer = zx::Timer::scheduled(delay, false, [weak, type] {
        auto self = std::static_pointer_cast<ctrlDetail>(weak.lock());
        if (!self)
            return;
        // Cleared before the page is made, so a delegate that calls hasPendingCreation during the
        // notifications is told that nothing is pending.
        self->m_creationTimers[type].reset();
        // The status delegate hears of the page inside this call, before the other delegate is
        // told below.
        self->createDetailEx(type);
        if (self->m_detailChangedDelegate)
            self->m_detailChangedDelegate->detailCreatedDelayed(type);
    });
}

bool ctrlDetail::hasPendingCreation(int type) const
{
    // The range is tested first because the type is used as an array index.
    return type >= 0 && type <= 2 && m_creationTimers[type] && m_creationTimers[type]->isValid();
}

void ctrlDetail::stopTimer()
{
    // Cancels pages that are not made yet, and nothing schedules them again on its own. The
    // overload with a bool is a different matter: it passes the request on to the existing pages.
    for (auto& timer : m_creationTimers) {
        if (timer)
            timer->invalidate();
        timer.reset();
    }
}

double ctrlDetail::contentOffset(int type) const
{
    // Gives each page type its place in the stack: with heights of 300 and 200 for pages 0 and 1,
    // page 2 starts at 500. Page 1 uses the height for animation mode 0 whatever the setting, and
    // the now widget's page starts at the top.
    switch (type) {
    case 1:
        return m_efcMode_ == efcNowWidget ? 0 : ctrlDetailItem::getDefaultHeight(0, 0);
    case 2:
        return H(1) + H(0);
    default:
        return 0;
    }
}

double ctrlDetail::restingPosition(int index, double position) const
{
    // Gives the shared y for a chosen index. With heights of 300 and 200, page 2 rests at -500.
    // Index 3 has no fixed place, so the caller's position is passed through.
    switch (index) {
    case 0:
        return 0;
    case 1:
        return m_efcMode_ == efcNowWidget ? 0 : -ctrlDetailItem::getDefaultHeight(1, 0);
    case 2:
        return -(H(1) + H(0));
    default:
        return position;
    }
}

void ctrlDetail::createDetailEx(int type)
{
    double width = frame().size.width;
    // Types outside 0 to 2 have no entry in H and take the general default height.
    double height = type >= 0 && type <= 2 ? H(type) : getDefaultDetailHeight();
    zx::Rect rect { 0, contentOffset(type), width, height };
    auto page = ctrlDetailItem::create(
        rect, type, CTessalyLanguage::sharedLanguage(), m_pCfgService, m_efcMode_, m_eclColorScheme);
    m_pItems.push_back(page);
    setUserInteractionEnabled(true);
    addSubview(page);
    // All pages stand at the same y, so one that arrives late from a timer is put where the others
    // rest.
    if (m_efcMode_ != efcNowWidget) {
        zx::Rect f = page->frame();
        page->setFrame({ f.origin.x, m_dStartPos_, f.size.width, f.size.height });
    }
    keepBigIconOffTheStrip();
    if (m_statusDelegate)
        m_statusDelegate->detailCreated(type);
}

// The animated big icon's page reaches down under the day strip (the icon is
// composed for that height); its drops and flakes stop at the strip's top.
void ctrlDetail::keepBigIconOffTheStrip()
{
    for (auto& page : m_pItems) {
        UIAnimatedImage* icon = page->m_edtType() == ctrlDetailItem::kBigIcon ? page->animatedImage() : nullptr;
        if (!icon)
            continue;
        // For a page 400 high, a strip of 100 and an icon starting at 20, the drawn height is 400
        // - 100 - 20 = 280.
        double stripTop = page->bounds().size.height - ctrlItem::stripHeight(false);
        icon->setDrawnHeight(stripTop - icon->frame().origin.y);
    }
}

// Answers nullptr until the page has been made, which for delayed pages takes up to 1.2 seconds,
// so callers have to check.
ctrlDetailItem* ctrlDetail::pageOfType(int type) const
{
    for (auto& page : m_pItems) {
        if (page->m_edtType() == type)
            return page.get();
    }
    return nullptr;
}

// ---- Layout ------------------------------------------------------------------------------------

int ctrlDetail::getVisibleIndex(double position) const
{
    // Picks the nearest of the resting places 0, -h0 and -(h0 + h1). With heights of 300 and 200,
    // -120 gives 0. At -150 pages 0 and 1 are equally near, and a tie gives 1.
    float p = static_cast<float>(position);
    double h0 = H(0);
    double h1 = H(1);
    double d0 = std::fabs(p);
    double d1 = std::fabs(h0 + p);
    double d2 = std::fabs(h1 + h0 + p);
    // Past the resting place of page 2 the answer is 3: with a sum of 500, -480 gives 2 and -520
    // gives 3. No page has type 3, so callers that look for a page map it to 2 or find none.
    if (d2 < d0 && d2 < d1)
        return h1 + h0 < -p ? 3 : 2;
    if (d0 < d1 && d0 < d2)
        return 0;
    return 1;
}

void ctrlDetail::updateSize(const zx::Rect& frame, bool fixDetailHeight)
{
    setFrame(frame);
    // The page last chosen counts before the position, which may still be the provisional one from
    // init.
    int index = m_edtLast_ != kNoPage ? m_edtLast_ : getVisibleIndex(m_dPos_);
    bool widthChanged = false;
    if (index == 2 || index == 3) {
        ctrlDetailItem* events = pageOfType(2);
        double eventsWidth = events ? events->frame().size.width : 0;
        // A new width can change how the events are laid out, so an old place within them is given
        // up for the top of page 2.
        widthChanged = eventsWidth != frame.size.width;
        if (widthChanged && index == 3)
            index = 2;
    }
    // Outside the now widget, pages are resized only once all three exist; until then they keep
    // the size they were made with.
    if (m_pItems.size() == 3 || m_efcMode_ == efcNowWidget) {
        for (auto& page : m_pItems) {
            // While the events are shown at a suggested height, the pages keep their frames and
            // only the events page is laid out again.
            if (fixDetailHeight && !widthChanged && (index == 2 || index == 3)) {
                if (page->m_edtType() == ctrlDetailItem::kEvents)
                    page->setNeedsLayout();
                continue;
            }
            int type = page->m_edtType();
            page->updateSize({ page->frame().origin.x, contentOffset(type), frame.size.width, H(type) });
        }
    }
    if (index == -1)
        index = m_pCfgService ? m_pCfgService->getDetail() : 0;
    // For index 3 the call would pass position 0, and restingPosition would send the pages to the
    // top, losing the reader's place in the events.
    if (index != 3)
        setDetail(index, 0, false);
}

void ctrlDetail::layoutSubviews()
{
    zx::View::layoutSubviews();
    // A drag moves the pages itself; a layout pass would snap them back.
    if (m_inLayout || m_edm_ == kDragging)
        return;
    int visible = getVisibleIndex(m_dPos_);
    // The big icon's height is used if it is either the chosen or the nearest page; any other page
    // starts from the height of page 1.
    double height = (m_edtLast_ == ctrlDetailItem::kBigIcon || visible == ctrlDetailItem::kBigIcon) ? H(0) : H(1);
    bool fix = false;
    if (m_detailChangedDelegate) {
        double suggested = m_detailChangedDelegate->suggestDetailSize(visible).height;
        // Only a positive suggestion that differs from the computed height counts, and it makes
        // updateSize hold the events page in place.
        if (suggested > 0 && suggested != height) {
            height = suggested;
            fix = true;
        }
    }
    zx::Rect f = frame();
    // updateSize sets this view's frame and may ask a delegate to load, either of which could lead
    // back here; the flag makes such a nested pass return early.
    m_inLayout = true;
    updateSize({ f.origin.x, f.origin.y, f.size.width, height }, fix);
    m_inLayout = false;
    // Page heights may have changed, so the limit for the icon's drops is worked out again.
    keepBigIconOffTheStrip();
}

// ---- Page selection ----------------------------------------------------------------------------

void ctrlDetail::moveAllPages(double position)
{
    for (auto& page : m_pItems) {
        zx::Rect f = page->frame();
        page->setFrame({ f.origin.x, position, f.size.width, f.size.height });
    }
}

void ctrlDetail::setDetailEx(int index, double position)
{
    // The index is recorded even if it is out of range, but then neither the pages nor the
    // position change.
    m_edtLast_ = index;
    if (index < 0 || index > 3)
        return;
    double y = restingPosition(index, position);
    moveAllPages(y);
    // Both positions are set to the pages' new y, the state a drag starts from: doDrag copies one
    // into the other and adds the finger's travel.
    m_dPos_ = m_dStartPos_ = y;
    for (auto& page : m_pItems)
        page->setDetailPos(y);
    // A page chosen without the animation (a route, a re-layout) shows the
    // selected item too, not what it held when it was loaded unseen.
    if (!m_detailChangedDelegate)
        return;
    // With index 3 no page type matches, so no load is requested on this path.
    for (auto& page : m_pItems) {
        if (page->m_edtType() == index && page->m_blDirty())
            m_detailChangedDelegate->detailRequestedLoad(page.get());
    }
}

void ctrlDetail::setDetail(int index, double position, bool animate)
{
    if (!animate) {
        setDetailEx(index, position);
        return;
    }
    zx::View::animateWithDuration(0.5, 0, zx::ViewAnimationOptionCurveEaseOut, [this, index, position] {
        // The old index has to be read before setDetailEx overwrites it, because
        // detailWillSelected compares the two. The path without animation does not call
        // detailWillSelected at all.
        int last = m_edtLast_;
        setDetailEx(index, position);
        detailWillSelected(index, last);
    });
}

void ctrlDetail::detailWillSelected(int index, int lastDetail)
{
    if (m_detailChangedDelegate)
        m_detailChangedDelegate->detailWillSelected(index, lastDetail);
    double height = H(index);
    if (index == 0) {
        height = H(0);
    } else if (index == 2 && m_detailChangedDelegate) {
        // The events height depends on their content, so the delegate may replace the default;
        // zero or less keeps it.
        double suggested = m_detailChangedDelegate->suggestDetailSize(2).height;
        if (suggested > 0)
            height = suggested;
    }
    zx::Rect f = frame();
    setFrame({ f.origin.x, f.origin.y, f.size.width, height });
    // setDetail calls this inside its animation block; the changes to page content must not be
    // animated along with the move.
    zx::View::performWithoutAnimation([&] {
        for (auto& page : m_pItems) {
            if (page->m_edtType() != index) {
                page->detailWillBecomeHidden();
                continue;
            }
            // A page that was already chosen is not told again that it appears, but it is still
            // loaded if dirty.
            if (index != lastDetail)
                page->detailWillBecomeVisible();
            if (page->m_blDirty() && m_detailChangedDelegate)
                m_detailChangedDelegate->detailRequestedLoad(page.get());
        }
    });
}

void ctrlDetail::updateDisplay()
{
    if (m_detailChangedDelegate)
        m_detailChangedDelegate->detailSelected(getVisibleIndex(m_dPos_));
}

void ctrlDetail::willChangeVisibility(bool visible)
{
    // Only the nearest page is told. At position 3 no page type matches and none is told.
    int index = getVisibleIndex(m_dPos_);
    for (auto& page : m_pItems) {
        if (page->m_edtType() != index)
            continue;
        if (visible)
            page->detailWillBecomeVisible();
        else
            page->detailWillBecomeHidden();
    }
}

void ctrlDetail::stopTimer(bool stop)
{
    for (auto& page : m_pItems)
        page->stopTimer(stop);
}

void ctrlDetail::widgetActiveDisplayModeDidChange(int displayMode)
{
    for (auto& page : m_pItems)
        page->widgetActiveDisplayModeDidChange(displayMode);
}

// ---- Loading -----------------------------------------------------------------------------------

void ctrlDetail::setDay(ctrlItem* item)
{
    // The compact and widget pages show the current conditions only.
    if (compactOrWidgetMode(m_efcMode_) && item && item->m_ewType() != cityCode::kCurrent)
        return;
    // Every page gets the item, together with whether it is the one in view. A null item passes
    // the check above and reaches the pages too.
    int visible = getVisibleIndex(m_dPos_);
    for (auto& page : m_pItems)
        page->Load(item, page->m_edtType() == visible);
}

void ctrlDetail::setDayEx(ctrlItem* item, int pageType)
{
    // Loads pages of one type only and, unlike setDay, takes an item of any type in any mode.
    int visible = getVisibleIndex(m_dPos_);
    for (auto& page : m_pItems) {
        if (page->m_edtType() == pageType)
            page->Load(item, page->m_edtType() == visible);
    }
}

// ---- IRequestResync ----------------------------------------------------------------------------

void ctrlDetail::requestResync(zx::View* sender)
{
    // A pager outside a view tree ignores its pages' requests, as do the two methods below.
    if (!superview() || !m_detailChangedDelegate)
        return;
    if (auto* page = dynamic_cast<ctrlDetailItem*>(sender))
        m_detailChangedDelegate->detailRequestedLoad(page);
}

void ctrlDetail::eventTabSelected(int tab)
{
    if (!superview())
        return;
    // The delegate hears of the tab before the layout pass, so the height it suggests there can
    // already fit the new tab.
    if (m_detailChangedDelegate)
        m_detailChangedDelegate->eventTabSelected(tab);
    setNeedsLayout();
    layoutIfNeeded();
}

zx::Size ctrlDetail::requestDetailSize()
{
    if (!superview())
        return { 0, 0 };
    // Only the height carries an answer; the width is 0 in every case. Without a positive
    // suggestion it is the default height of the events page.
    if (m_detailChangedDelegate) {
        double suggested = m_detailChangedDelegate->suggestDetailSize(getVisibleIndex(m_dPos_)).height;
        if (suggested > 0)
            return { 0, suggested };
    }
    return { 0, H(2) };
}

// ---- Dragging ----------------------------------------------------------------------------------

bool ctrlDetail::doDrag(zx::Point point, zx::Point, int phase)
{
    zx::Rect f = frame();
    // The touch handlers pass phase 1 for a touch, 2 for a move and 3 for a release. The state
    // goes from idle to touched to dragging and back to idle, and a move or release without an
    // accepted touch is ignored.
    if ((phase == 2 || phase == 3) && m_edm_ == kIdle)
        return false;
    if (phase == 1 && m_edm_ == kIdle) {
        if (!dragArea().contains(point))
            return false;
        m_edm_ = kTouched;
        // The resting y is saved here, and every move is computed from it instead of from the
        // previous move, so rounding does not add up.
        m_dStartPos_ = m_dPos_;
        m_dPos_ = 0;
        // The y is kept relative to the pager's top but the x is not, so code comparing y with a
        // later point has to add the frame's origin.
        m_pntStart = { point.x, point.y - f.origin.y };
        return true;
    }
    if (phase == 3 && m_edm_ == kTouched) {
        // A release without a move is no drag, however far from the touch-down
        // it lands: the pager goes back to rest instead of keeping a half-set drag.
        m_edm_ = kIdle;
        m_dPos_ = m_dStartPos_;
        return false;
    }
    if (phase == 2 && (m_edm_ == kTouched || m_edm_ == kDragging)) {
        m_edm_ = kDragging;
        double h = f.size.height;
        double mean = H(0) + H(1) + H(2);
        // The travel is scaled by the average page height over the pager's height. A travel of 40
        // in a pager of 400 is 10 percent; with page heights adding up to 1500 the pages move 10 *
        // 1500 / 100 / 3 = 50. A height of 0 gives no movement instead of a division by zero.
        double offset = h > 0 ? ((point.y - f.origin.y) / h * 100 - (m_pntStart.y / h) * 100) * mean / 100 / 3 : 0;
        double position = m_dStartPos_ + offset;
        int animation = animationMode();
        for (auto& page : m_pItems) {
            zx::Rect pf = page->frame();
            page->setFrame({ pf.origin.x, position, pf.size.width, pf.size.height });
            page->doDraggedToPosition(static_cast<int>(position), animation);
        }
        m_dPos_ = position;
        // Pulling beyond the start of the events hides the day strip, and the flag on the strip
        // keeps further moves from asking again.
        if (getVisibleIndex(position) == 3) {
            auto* page = dynamic_cast<forecastCtrl*>(superview());
            if (page && page->m_pDaysCtrl() && !page->m_pDaysCtrl()->isMovedBelowScreen())
                page->hideDays(true);
        }
        return true;
    }
    if (phase == 3 && m_edm_ == kDragging) {
        m_edm_ = kIdle;
        int i = getVisibleIndex(m_dStartPos_);
        double dx = std::fabs(m_pntStart.x - point.x);
        double dy = std::fabs(m_pntStart.y - point.y);
        if (dx == 0 && dy == 0)
            return false;
        // A sideways swipe needs more than s(50) and more width than height. Going left passes 1,
        // going right 0, and the pages are still settled below.
        if (dy < dx && dx > s(50) && m_statusDelegate)
            m_statusDelegate->showNextView(point.x < m_pntStart.x ? 1 : 0);
        double d = point.y < m_pntStart.y ? -dy : dy;
        double K = H(1) + H(0);
        int j = i;
        // More than s(30) up or down moves by a single page, however long the drag; less returns
        // to the page it began on. From index 3 the choice stays 3 and is refined below.
        if (d < -s(30))
            j = (i == 0) ? 1 : (i == 1 ? 2 : i);
        else if (d > s(30))
            j = (i == 1) ? 0 : (i == 2 ? 1 : i);
        int target = j;
        if ((j == 2 || j == 3) && (i == 2 || i == 3)) {
            ctrlDetailItem* events = pageOfType(2);
            double E = events ? events->getHeight() : 0;
            // Half of the finger's travel is added so that the events run on a little after the
            // release: at -600 with 80 upwards the position becomes -640. The clamp below keeps it
            // from going above the start of page 2.
            double position = m_dPos_ + (point.y - m_pntStart.y) * 0.5;
            if (position > -K)
                position = -K;
            // A drag that went past the end of the events content rests 0.8 of
            // the events height beyond page 2.
            if (E < std::fabs(m_dPos_) - K)
                position = -(0.8 * E + K);
            // Ending within s(30) of the start of page 2 counts as page 2 itself, and setDetail
            // then snaps to its resting place; otherwise the free position is kept.
            target = std::fabs(std::fabs(position) - K) < s(30) ? 2 : 3;
            setDetail(target, position, true);
        } else {
            setDetail(target, 0, true);
        }
        if (m_detailChangedDelegate)
            m_detailChangedDelegate->detailSelected(target);
        return true;
    }
    return false;
}

zx::Rect ctrlDetail::dragArea() const
{
    // Where the pages are shorter than the space above the strip (the
    // tablets), a drag may start anywhere in that space.
    zx::Rect f = frame();
    ctrlDays* strip = m_pforecastCtrl ? m_pforecastCtrl->m_pDaysCtrl() : nullptr;
    // The strip's top edge is compared with this view's frame, which only makes sense if both have
    // the same parent.
    if (!strip || strip->isHidden() || strip->superview() != superview())
        return f;
    double bottom = strip->frame().minY();
    // The area only grows: a pager from 20 to 320 above a strip starting at 500 takes drags over a
    // height of 480.
    if (bottom > f.maxY())
        f.size.height = bottom - f.minY();
    return f;
}

int ctrlDetail::doClick(zx::Point point, int mode)
{
    // Passes the point to the page in view and answers 0 if nothing took it. Releases use mode 0,
    // while moves and hit tests use mode 1. Callers act on two answers: 1 opens the map and 11
    // leaves the move to the page.
    if (m_pItems.empty())
        return 0;
    int index = getVisibleIndex(m_dStartPos_);
    if (index == 3)
        index = 2;
    if (index == 0) {
        // The big icon page takes clicks only when the current language is the default one.
        auto language = CTessalyLanguage::sharedLanguage();
        if (language->GetLanguage() != language->GetLCIDDefault())
            return 0;
    }
    zx::Point target = point;
    // Only the events page gets a converted point; the others receive it in the superview's
    // coordinates.
    if (index == 2 && superview())
        target = superview()->convertPointToView(point, nullptr);
    int answer = 0;
    for (auto& page : m_pItems) {
        if (page->m_edtType() != index)
            continue;
        if (int result = page->doClick(target, mode))
            answer = result;
    }
    return answer;
}

// ---- Touches -----------------------------------------------------------------------------------

zx::Point ctrlDetail::touchPoint(const zx::TouchSet& touches) const
{
    if (touches.empty())
        return {};
    // Uses the superview's coordinates, the ones this view's frame and dragArea are in, and only
    // the first finger.
    const zx::View* in = superview() ? superview() : this;
    return touches.front()->locationInView(in);
}

void ctrlDetail::touchesBegan(const zx::TouchSet& touches, const zx::Event* event)
{
    if (singlePageMode(m_efcMode_) || touches.empty()) {
        zx::View::touchesBegan(touches, event);
        return;
    }
    // Remembered so that the release can tell whether the page changed in the meantime.
    m_edtTouchBeginEnd = m_edtLast_;
    doDrag(touchPoint(touches), touches.front()->previousLocationInView(this), 1);
    if (m_detailChangedDelegate) {
        m_detailChangedDelegate->detailShowArrows();
        // A chosen page that is still dirty gets another chance to load when it is touched.
        for (auto& page : m_pItems) {
            if (page->m_blDirty() && page->m_edtType() == m_edtLast_)
                m_detailChangedDelegate->detailRequestedLoad(page.get());
        }
    }
    zx::View::touchesBegan(touches, event);
}

void ctrlDetail::touchesMoved(const zx::TouchSet& touches, const zx::Event* event)
{
    if (singlePageMode(m_efcMode_) || touches.empty())
        return;
    zx::Point point = touchPoint(touches);
    // A control under the finger that drags by itself keeps the move.
    if (doClick(point, 1) != 11)
        doDrag(point, touches.front()->previousLocationInView(this), 2);
}

void ctrlDetail::touchesEnded(const zx::TouchSet& touches, const zx::Event*)
{
    if (singlePageMode(m_efcMode_) || touches.empty())
        return;
    releaseEnded(touches);
}

void ctrlDetail::touchesCancelled(const zx::TouchSet& touches, const zx::Event* event)
{
    // A cancelled touch has to end the drag too. If the state stayed at dragging, layoutSubviews
    // would keep returning early and the pages would not settle.
    touchesEnded(touches, event);
}

void ctrlDetail::releaseEnded(const zx::TouchSet& touches)
{
    zx::Point point = touchPoint(touches);
    zx::Point start = m_pntStart;
    if (doDrag(point, touches.front()->previousLocationInView(this), 3)) {
        // Adds the frame's origin because the stored y is relative to the pager. On the iPad, a
        // drag of at most s(7.5) that starts and ends on the details page still counts as a click.
        double travel = std::hypot(point.x - start.x, point.y - (start.y + frame().origin.y));
        if (cfgService::isIPad() && travel <= s(7.5) && m_edtTouchBeginEnd == ctrlDetailItem::kDetails
            && m_edtLast_ == ctrlDetailItem::kDetails)
            doClick(point, 0);
        return;
    }
    // Reached when doDrag did not take the release, as after a touch without a move; it counts as
    // a click only if the page is still the one touched.
    if (m_edtTouchBeginEnd != m_edtLast_)
        return;
    if (doClick(point, 0) != 1 || !m_statusDelegate)
        return;
    // Reset first, so that without an events page the map gets zeros and not the place of an
    // earlier click.
    m_dlat = m_dlon = 0;
    m_ipos = 0;
    for (auto& page : m_pItems) {
        if (page->m_edtType() != ctrlDetailItem::kEvents || !page->m_pEvents())
            continue;
        m_dlat = page->m_pEvents()->getSelectedLat();
        m_dlon = page->m_pEvents()->getSelectedLon();
        m_ipos = page->m_pEvents()->getSelectedPos();
    }
    std::weak_ptr<zx::View> weak = weak_from_this();
    // A second click within half a second replaces the first, so the map opens once, with the
    // latest place.
    if (m_mapTimer)
        m_mapTimer->invalidate();
    m_mapTimer = zx::Timer::scheduled(0.5, false, [weak] {
        if (auto self = std::static_pointer_cast<ctrlDetail>(weak.lock()))
            self->goMapDelayed();
    });
}

void ctrlDetail::goMapDelayed()
{
    if (m_statusDelegate)
        m_statusDelegate->showMapView(m_dlon, m_dlat, m_ipos);
}

zx::View* ctrlDetail::hitTest(zx::Point point, const zx::Event* event)
{
    // Every hit test is also passed to the page in view as a mode 1 click; its answer is not used.
    doClick(point, 1);
    return zx::View::hitTest(point, event);
}

bool ctrlDetail::pointInside(zx::Point, const zx::Event*) const
{
    // Accepts points outside the frame as well, which dragArea relies on when it reaches below the
    // pager to the day strip. Touches that should not start a drag are turned away in doDrag.
    return true;
}
