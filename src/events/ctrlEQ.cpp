/*
 * Keeps its own copies of a tile's quakes and shows those within the user's limits as a column of
 * reusable line views. A new list, a next page and a new order all take the same path:
 * sortedAndFiltered builds a list from the stored quakes, and loadEQEx writes it into the lines.
 * Limits have to be written into the quakes by applyLimits before filtering, since each quake
 * judges itself. Taps arrive as window points in doClick, which asks the lines what was hit and
 * then pages, changes the order, or just remembers the line's place for the caller.
 */
#include "events/ctrlEQ.h"

#include "controls/OutlineLabel.h"
#include "events/ctrlEQLine.h"
#include "events/eventsCommon.h"
#include "feeds/EQItem.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/ctrlItem.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/layers/Layer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

using namespace events_ui;

namespace {

// Compares bytes without regard to ASCII case; accented letters are not ordered by any language's
// rules.
int caseInsensitiveCompare(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str());
}

// Comparing instead of subtracting avoids overflow and the loss of small differences: 5.2 against
// 5.6 gives -1, where a difference cut to int would give 0.
template<typename T> int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

ctrlEQ::ctrlEQ(
    const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, std::shared_ptr<cfgService> cfg, int colorScheme)
    : eventTab(frame)
    , m_pCfgService(std::move(cfg))
    , m_eclColorScheme(colorScheme)
    , m_lang(std::move(language))
{
    // Without a settings service the list starts in time order, and later changes of order are not
    // saved.
    m_eqSort_ = m_pCfgService ? m_pCfgService->getEQSortMode() : ctrlEQLine::kByTime;
    // A provisional height, reported by getHeight until a list is loaded.
    m_iHeight = static_cast<int>(s(300));
    m_pSortArrow = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("eqsort1")));
    m_pSortArrow->layer().setShadowColor(zx::Color::black());
    m_pSortArrow->layer().setShadowOffset({ 0, 1 });
    m_pSortArrow->layer().setShadowOpacity(1);
    m_pSortArrow->layer().setShadowRadius(1);
    addSubview(m_pSortArrow);
    setUserInteractionEnabled(false);
    updateLayout(frame);
}

ctrlEQ::~ctrlEQ()
{
    removeLinesFrom(0);
}

double ctrlEQ::topMargin() const
{
    return cfgService::isiPhone3Inch() ? s(10) : s(20);
}

void ctrlEQ::updateLayout(const zx::Rect& frame)
{
    // This puts the top of the visible part back to 0; setDetailPos moves it to the scroll
    // position.
    m_rectVisible_ = { 0, 0, frame.width(), visibleDetailHeight() };
    double L = ctrlEQLine::lineHeight();
    double g = ctrlEQLine::lineGap();
    // Only the height of the arrow is final here; updateSortLabel moves it sideways to the sorted
    // column.
    m_pSortArrow->setFrame({ 0, g + L, s(10), s(10) });
}

void ctrlEQ::layoutSubviews()
{
    updateLayout(frame());
    double L = ctrlEQLine::lineHeight();
    double g = ctrlEQLine::lineGap();
    for (auto& line : m_parrLines) {
        line->setFrame({ 0, topMargin() + (L + g) * (line->m_iPos() + 1), frame().width(), L });
        line->setNeedsLayout();
    }
    updateSortLabel();
}

int ctrlEQ::compare(const EQItem* a, const EQItem* b, int order)
{
    if (!a || !b)
        return 0;
    switch (order) {
    case 0: {
        // A quake without a time counts as 1970, so it goes to the end of the newest-first order.
        auto ta = a->get_dt();
        auto tb = b->get_dt();
        double va = ta ? ta->timeIntervalSince1970() : 0;
        double vb = tb ? tb->timeIntervalSince1970() : 0;
        return threeWay(vb, va); // newest first
    }
    case 1:
        // The swapped arguments make the order descending: for a of 6.0 and b of 4.5,
        // threeWay(4.5, 6.0) is -1 and a comes first.
        return threeWay(b->m_dM(), a->m_dM());
    case 2:
        return threeWay(a->m_dDst(), b->m_dDst());
    case 3:
        if (!a->m_strEQ() || !b->m_strEQ())
            return 0;
        return caseInsensitiveCompare(*a->m_strEQ(), *b->m_strEQ());
    default:
        return 0;
    }
}

bool ctrlEQ::sameQuakes(const Quakes& a, const Quakes& b)
{
    // Numbers are compared exactly, so the slightest change in a value makes it a new list. The
    // current time and the units count too, because the lines' texts depend on them.
    auto same = [](const std::shared_ptr<EQItem>& x, const std::shared_ptr<EQItem>& y) {
        if (!x || !y)
            return !x && !y;
        return x->m_dM() == y->m_dM() && x->m_dLat() == y->m_dLat() && x->m_dLon() == y->m_dLon()
            && x->m_d() == y->m_d() && x->m_dCurrent() == y->m_dCurrent() && x->m_dDst() == y->m_dDst()
            && x->m_dD() == y->m_dD() && x->m_strEQ() == y->m_strEQ() && x->m_es() == y->m_es()
            && x->m_ew() == y->m_ew();
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

// Writes the present limits into the stored quakes, where isOkForFiltering finds them. Call it
// before sortedAndFiltered whenever the settings may have changed.
void ctrlEQ::applyLimits()
{
    if (!m_pCfgService)
        return;
    double magnitude = m_pCfgService->getMagnitude();
    double distance = m_pCfgService->getDistance();
    for (auto& quake : m_parrEQItems) {
        quake->setM_dMagFilter(magnitude);
        quake->setM_dDstFilter(distance);
    }
}

ctrlEQ::Quakes ctrlEQ::sortedAndFiltered(bool sort) const
{
    // Only the pointers are copied, so sorting and erasing here leave the stored list in the
    // feed's order.
    Quakes list = m_parrEQItems;
    if (sort) {
        int order = m_eqSort_;
        // A stable merge never reads outside the list, also for the orders
        // in which missing values compare equal to everything.
        std::stable_sort(list.begin(), list.end(),
            [order](const auto& a, const auto& b) { return compare(a.get(), b.get(), order) < 0; });
    }
    std::erase_if(list, [](const auto& quake) { return !quake || !quake->isOkForFiltering(); });
    return list;
}

void ctrlEQ::loadEQ(const Quakes* quakes, bool)
{
    if (!quakes)
        return;
    // An unchanged list returns early, which keeps the pages already opened and the lines as they
    // are.
    if (m_blStored && sameQuakes(*quakes, m_parrEQItems))
        return;
    m_parrEQItems.clear();
    m_blStored = false;
    if (quakes->empty()) {
        // No quakes now: the lines of the earlier list go too.
        removeLinesFrom(0);
        m_iHeight = 0;
        return;
    }
    for (const auto& quake : *quakes) {
        // Limits are later written into these items, so the list works on copies and not on the
        // caller's quakes. Nulls are dropped here, which lets applyLimits use each item unchecked.
        if (quake)
            m_parrEQItems.push_back(quake->copy());
    }
    m_blStored = true;
    applyLimits();
    // A new list in time order stands as the feed gives it.
    loadEQEx(sortedAndFiltered(m_eqSort_ != 0), kNewList);
    updateSortLabel();
}

void ctrlEQ::removeLinesFrom(size_t index)
{
    // The parent view also holds the lines, so each is detached before the list lets go of it. An
    // index at or past the end does nothing.
    for (size_t i = index; i < m_parrLines.size(); ++i)
        m_parrLines[i]->removeFromSuperview();
    if (index < m_parrLines.size())
        m_parrLines.erase(m_parrLines.begin() + static_cast<std::ptrdiff_t>(index), m_parrLines.end());
}

void ctrlEQ::loadEQEx(const Quakes& filtered, int loadKind)
{
    if (loadKind == kNewList || loadKind == kNextPage)
        m_iHeight = 0;
    size_t pageStart = 0;
    if (loadKind == kNextPage) {
        for (size_t i = std::min(filtered.size(), m_parrLines.size()); i-- > 0;) {
            if (m_parrLines[i]->m_blOverflow()) {
                pageStart = i;
                break;
            }
        }
    }
    if (filtered.empty()) {
        removeLinesFrom(0);
        return;
    }
    double L = ctrlEQLine::lineHeight();
    double g = ctrlEQLine::lineGap();
    double w = frame().width();
    size_t loaded = 0;
    for (size_t i = 0; i < filtered.size(); ++i) {
        // Existing lines are reused and refilled; a view is made only for an index not reached
        // before.
        if (i >= m_parrLines.size()) {
            auto line = ctrlEQLine::create(
                { 0, s(20) + (L + g) * double(i + 1), w, L }, static_cast<int>(i), m_lang, m_eclColorScheme);
            addSubview(line);
            m_parrLines.push_back(std::move(line));
        }
        ctrlEQLine& line = *m_parrLines[i];
        // The height is counted anew for a new list or page; a new order leaves it alone.
        if (loadKind != kNewOrder)
            m_iHeight = static_cast<int>(m_iHeight + L + g);
        // The order has to be set before load, which reads it to choose between age and time of
        // day.
        line.setM_eqSort(m_eqSort_);
        // A new order keeps the overflow line where it was, so the number of opened pages survives
        // sorting.
        bool overflow = loadKind == kNewOrder ? line.m_blOverflow() : static_cast<int>(i - pageStart) >= kPageSize;
        line.load(filtered[i].get(), overflow, loadKind);
        loaded = i + 1;
        if (overflow)
            break;
    }
    // Lines past the list just loaded belonged to a longer one.
    removeLinesFrom(loaded);
}

int ctrlEQ::doClick(zx::Point pointInWindow, int mode)
{
    // Cleared first, so that a tap that hits no line leaves zeros and not the place of an earlier
    // tap.
    setCurrent(nullptr);
    zx::Point p = convertPointFromView(pointInWindow, nullptr);
    int result = 0;
    for (const auto& line : m_parrLines) {
        int answer = line->doClick(p, mode);
        if (answer == 0)
            continue;
        setCurrent(line.get());
        result = answer;
        break;
    }
    // Map and probe answers change nothing here: the caller gets the answer and reads the place
    // from m_dLat, m_dLon and m_iPos.
    switch (result) {
    case ctrlEQLine::kOverflow:
        doLoadOverflow();
        break;
    case ctrlEQLine::kMagnitude:
        doNextSort(ctrlEQLine::kByMagnitude);
        break;
    case ctrlEQLine::kRegion:
        doNextSort(ctrlEQLine::kByName);
        break;
    case ctrlEQLine::kTimeOrDistance:
        doNextSort(ctrlEQLine::kByDistance);
        break;
    default:
        break;
    }
    return result;
}

void ctrlEQ::doLoadOverflow()
{
    if (m_parrLines.empty() || m_parrEQItems.empty())
        return;
    loadEQEx(sortedAndFiltered(true), kNextPage);
}

// From any order but time, a tap on the time column leads to time first: magnitude, then time,
// then distance, then time again.
void ctrlEQ::doNextSort(int order)
{
    // The time column also sorts by distance: its tap toggles between the two.
    if (order == ctrlEQLine::kByDistance)
        m_eqSort_ = m_eqSort_ == ctrlEQLine::kByTime ? ctrlEQLine::kByDistance : ctrlEQLine::kByTime;
    else
        m_eqSort_ = order;
    if (m_parrLines.empty())
        return;
    applyLimits();
    loadEQEx(sortedAndFiltered(true), kNewOrder);
    updateSortLabel();
    if (!m_pCfgService)
        return;
    m_pCfgService->setEQSortMode(m_eqSort_);
    m_pCfgService->savePrefs();
}

void ctrlEQ::updateSortLabel()
{
    if (!m_pSortArrow || m_parrLines.empty())
        return;
    ctrlEQLine& first = *m_parrLines.front();
    // Time and distance share one column, so both orders put the arrow over the distance label.
    // The column's frame is relative to its line, hence the line's own left edge is added.
    zx::View* column = m_eqSort_ == ctrlEQLine::kByMagnitude ? static_cast<zx::View*>(first.m_pM())
        : m_eqSort_ == ctrlEQLine::kByName                   ? static_cast<zx::View*>(first.m_pName())
                                                             : static_cast<zx::View*>(first.m_pDistance());
    zx::Point centre = m_pSortArrow->center();
    centre.x = first.frame().minX() + column->frame().midX();
    m_pSortArrow->setCenter(centre);
    std::string name
        = m_eqSort_ == ctrlEQLine::kByDistance ? (m_eclColorScheme == eclLight ? "weqsort2" : "eqsort2") : "eqsort1";
    m_pSortArrow->setImage(cfgScreen::imageNamedForDevice(name));
}

void ctrlEQ::setCurrent(const ctrlEQLine* line)
{
    m_dLat_ = line ? line->m_dLat() : 0;
    m_dLon_ = line ? line->m_dLon() : 0;
    m_iPos_ = line ? line->m_iPos() : 0;
}

double ctrlEQ::getHeight()
{
    double bottom = 0;
    for (const auto& line : m_parrLines)
        bottom = std::max(bottom, line->frame().maxY());
    // The counted height leaves out the space above the lines. Before scaling, two lines of 40
    // with gaps of 5 count as 90, but the second one ends at 20 + 90 + 40 = 150, which is the
    // height returned.
    return std::max(double(m_iHeight), bottom);
}

void ctrlEQ::setDetailPos(double position)
{
    m_rectVisible_.origin.y = visibleTopForDetailPos(position);
}

void ctrlEQ::loadTab(const std::shared_ptr<ctrlItem>& item)
{
    if (item)
        loadEQ(&item->m_parrEQ(), false);
}
