/*
 * Stacks the day's four tide tiles in rows by time, with the sun and moon tiles beneath them.
 * reloadData brings the date down to its UTC midnight, lets each tide tile fill itself and keeps
 * the sort key it answers as the tile's tag. layoutSubviews then sorts the tiles by tag and passes
 * them to initWithFrame, which both builds the block the first time and places it on every later
 * pass. Tags must therefore be set before the layout runs.
 */
#include "tide/UITideGraphDetailsView.h"

#include "settings/ewtWidgetType.h"
#include "tide/tideDevice.h"

#include "controls/Ratewise.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Calendar.h"
#include "platform/runtime/Application.h"

#include <algorithm>

using namespace tide_ui;

UITideGraphDetailsView::UITideGraphDetailsView(const zx::Rect& frame, int32_t version)
    : zx::View(frame)
{
    initWithFrame(frame, false, nullptr, version);
}

float UITideGraphDetailsView::tidemoonsunHeight()
{
    return cfgService::scaleX(bigPhone() ? 60 : midPhone() ? 45 : 40);
}

float UITideGraphDetailsView::tideminmaxHeight()
{
    if (bigPhone() || midPhone())
        return cfgService::scaleX(30);
    return cfgService::scaleX(pad() && cfgService::isLandscape() ? 20 : 25);
}

float UITideGraphDetailsView::tidemoonsunPadding()
{
    if (bigPhone() || midPhone())
        return cfgService::scaleX(7);
    // The || binds tighter than the ?:, so either condition gives 1. Unlike the phone value above,
    // these two are not scaled.
    return cfgService::isiPhone3Inch() || (pad() && cfgService::isLandscape()) ? 1 : 5;
}

bool UITideGraphDetailsView::isNarrow(int32_t version)
{
    return cfgService::isiPhone3Inch() || version == 1 || (pad() && cfgService::isLandscape());
}

UITideGraphDetailView* UITideGraphDetailsView::tile(int32_t type) const
{
    // Compares the type each tile holds now, which setM_etdt can change; an unknown type gives
    // nullptr.
    for (auto* t : { m_pLo1.get(), m_pLo2.get(), m_pHi1.get(), m_pHi2.get(), m_pSun.get(), m_pMoon.get() }) {
        if (t && t->m_etdt() == type)
            return t;
    }
    return nullptr;
}

void UITideGraphDetailsView::orderAccessibilityElements(std::vector<zx::View*>& elements) const
{
    // Positions are compared in this view's coordinates, whichever parent an element has. In the
    // narrow layout the sun and moon share a top edge, so they form one row and are put in order
    // by their left edges.
    auto place = [this](const zx::View* view) { return view->convertRectToView(view->bounds(), this); };
    std::stable_sort(elements.begin(), elements.end(),
        [&](const zx::View* a, const zx::View* b) { return place(a).minY() < place(b).minY(); });
    // A row takes the tiles whose middle lies within its first one's height.
    for (size_t start = 0; start < elements.size();) {
        size_t end = start + 1;
        while (end < elements.size() && place(elements[end]).midY() < place(elements[start]).maxY())
            ++end;
        std::stable_sort(elements.begin() + start, elements.begin() + end,
            [&](const zx::View* a, const zx::View* b) { return place(a).minX() < place(b).minX(); });
        start = end;
    }
}

void UITideGraphDetailsView::initWithFrame(
    const zx::Rect& frame, bool updateRects, const std::vector<UITideGraphDetailView*>* orderedItems, int32_t version)
{
    // Kept so that layoutSubviews can pass the same version back and the narrow or wide choice
    // stays the same.
    m_etcv = version;
    if (!updateRects) {
        setFrame(frame);
        setBackgroundColor(zx::Color::clear());
        auto make = [&](int32_t type) {
            auto t = UITideGraphDetailView::create(zx::Rect(), type, version);
            addSubview(t);
            return t;
        };
        m_pLo1 = make(UITideGraphDetailView::kLow1);
        m_pHi1 = make(UITideGraphDetailView::kHigh1);
        m_pLo2 = make(UITideGraphDetailView::kLow2);
        m_pHi2 = make(UITideGraphDetailView::kHigh2);
        m_pSun = make(UITideGraphDetailView::kSun);
        m_pMoon = make(UITideGraphDetailView::kMoon);
        if (version != 1) {
            bool light = cfgService::sharedCfgService()->getColorScheme() == eclLight;
            m_pAdImage = zx::ImageView::create(
                cfgScreen::imageNamedForDevice(std::string(light ? "ad-tide-white" : "ad-tide-black")));
            addSubview(m_pAdImage);
            m_pAdButton = zx::Button::create(zx::ButtonType::Custom);
            m_pAdButton->setShowsTouchWhenHighlighted(true);
            // The action holds a bare this, so the button must not outlive the view.
            m_pAdButton->addAction(
                [this](zx::Control&, zx::ControlEvents) { onAdButton(); }, zx::ControlEventTouchUpInside);
            // The picture has no words; the button opens the tide application,
            // whose name stands as it is in every language.
            m_pAdButton->setAccessibilityLabel("Zephyrix Tides");
            addSubview(m_pAdButton);
        }
    }
    // On a phone at scale 1 with 7 padding and 30 high rows, a wide block of 355 has d = 88.75, so
    // rows start at 108.75 and are 177.5 wide. They stand at y 7, 37, 67 and 97; the sun follows
    // at 134 and the moon at 134 + 45 + 7 = 186.
    double FW = bounds().width(), fx = frame.minX();
    bool narrow = isNarrow(version);
    double P = tidemoonsunPadding(), MMH = tideminmaxHeight(), SMH = tidemoonsunHeight();
    double d = (narrow ? 0.1 : 0.25) * FW;
    double x = d;
    if (!narrow)
        x += cfgService::scaleX(bigPhone() || midPhone() ? 20 : 10);
    double rowWidth = FW - 2 * d;
    std::vector<UITideGraphDetailView*> rows;
    // Without a full set of four, as during construction, the tiles stand as low, high, low, high.
    if (orderedItems && orderedItems->size() == 4)
        rows = *orderedItems;
    else
        rows = { m_pLo1.get(), m_pHi1.get(), m_pLo2.get(), m_pHi2.get() };
    for (size_t k = 0; k < rows.size(); ++k)
        rows[k]->setFrame(zx::Rect(x, P + double(k) * MMH, rowWidth, MMH));
    double below = P + 4 * MMH + P;
    if (narrow) {
        m_pSun->setFrame(zx::Rect(x, below, rowWidth / 2, SMH));
        m_pMoon->setFrame(zx::Rect(x + rowWidth / 2, below, rowWidth / 2, SMH));
    } else {
        m_pSun->setFrame(zx::Rect(x, below, rowWidth, SMH));
        m_pMoon->setFrame(zx::Rect(x, below + SMH + P, rowWidth, SMH));
    }
    if (!m_pAdButton)
        return;
    double bw = pad() ? 82 : 41, bh = pad() ? 100 : 50;
    double half = pad() ? 41 : 20;
    zx::Rect moon = m_pMoon->frame();
    zx::Rect button;
    if (narrow) {
        // Centred on the line where the sun and moon tiles meet, just below them.
        button = zx::Rect(moon.minX() - half, std::max(m_pSun->frame().maxY(), moon.maxY()), bw, bh);
    } else {
        double rowsRight = x + rowWidth;
        double bx = (rowsRight + fx + FW) / 2 - half;
        // A moon tile lower than the button shares its bottom edge: a tile from 186 to 231 puts a
        // 50 high button at 181. A taller tile has the button centred on its middle.
        double by = moon.height() < bh ? moon.maxY() - bh : moon.midY() - (pad() ? 50 : 25);
        button = zx::Rect(bx, by, bw, bh);
    }
    m_pAdImage->setFrame(button);
    m_pAdButton->setFrame(button);
}

std::vector<UITideGraphDetailView*> UITideGraphDetailsView::tidesByTag() const
{
    std::vector<UITideGraphDetailView*> tiles = { m_pLo1.get(), m_pLo2.get(), m_pHi1.get(), m_pHi2.get() };
    // kNoEvent is the smallest int32_t, so tiles without an event take the top rows and the others
    // follow by key. The stable sort keeps equal keys in the order listed above.
    std::stable_sort(tiles.begin(), tiles.end(), [](auto* a, auto* b) { return a->tag() < b->tag(); });
    return tiles;
}

void UITideGraphDetailsView::layoutSubviews()
{
    auto ordered = tidesByTag();
    initWithFrame(frame(), true, &ordered, m_etcv);
    zx::View::layoutSubviews();
}

void UITideGraphDetailsView::reloadData(
    double date, const std::vector<sTideItem>& tides, const std::vector<sAstroItem>& astro)
{
    double day = zx::Calendar::gmt().startOfDay(zx::Date(date)).timeIntervalSince1970();
    // Any later call within the loaded day ends here, even if it brings other tides.
    if (m_dLastDate_ != kNoDay && m_dLastDate_ == day)
        return;
    bool first = m_dLastDate_ == kNoDay;
    m_dLastDate_ = day;
    for (auto* t : { m_pLo1.get(), m_pLo2.get(), m_pHi1.get(), m_pHi2.get() })
        t->setTag(t->reloadData(day, tides, astro));
    // The tiles slide to a new day's places; the first day's places are taken
    // at once, or the tiles would spend half a second coming out of one heap.
    if (first)
        layoutSubviews();
    else
        zx::View::animateWithDuration(0.5, [this] { layoutSubviews(); });
    // The keys answered here are dropped, since these two tiles have fixed places under the rows.
    m_pSun->reloadData(day, tides, astro);
    m_pMoon->reloadData(day, tides, astro);
}

void UITideGraphDetailsView::onAdButton()
{
    // In any other widget type a press does nothing.
    if (cfgService::getWidgetType() != ewtApplication)
        return;
    auto& app = zx::Application::shared();
    if (app.canOpenURL(kCalendarURL)) {
        app.openURL(kCalendarURL);
        return;
    }
    // Reached when nothing can open the calendar's URL.
    Ratewise::rateAppEx(kCalendarStoreID);
}
