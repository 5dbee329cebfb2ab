/*
 * Draws the pressure and temperature trend as nine columns, with a panel for choosing what is
 * shown. Loading an item clears the columns, picks a time window that its series can fill, works
 * out one scale per series and hands each column its entry together with that scale. The columns
 * draw inside their own frames, while this view adds the pieces of line in the gaps between them.
 * The hour labels set during a load can move the columns, so a load also asks for a new layout.
 * Choices made in the panel come back through the two setters, which store them in the settings.
 */
#include "forecast/ctrlTrend.h"

#include "forecast/ctrlDetailItem.h"
#include "forecast/ctrlTrendInfo.h"
#include "forecast/ctrlTrendItem.h"
#include "forecast/detailMetrics.h"
#include "screen-parts/IRequestResync.h"
#include "screen-parts/ctrlItem.h"
#include "screen-parts/forecastCommon.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"
#include "settings/unitCodes.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

using namespace forecast_ui;

namespace {

// The first marks a scale for which no entry was found, the second a temperature that is not
// known. A full series has eight past entries at the front and the coming ones behind them.
constexpr double kEmpty = 10000;
constexpr double kMissing = -10000;
constexpr size_t kFullSeries = 16;
// Above this span (in mmHg, about 7 hPa) the pressure moved a lot.
constexpr double kOverflowMmHg = 5.25196;

bool isWideClass()
{
    return cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR();
}

bool isMediumClass()
{
    return cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX();
}

// The now widget and the extensions, which show the graph in a frame of their own.
bool isExtensionBuild()
{
    return cfgService::isWidgetType(ewtNowWidget) || cfgService::isContentExtensionType(~0)
        || cfgService::isIntentUIType(~0);
}

// Pressures in these units keep their fractions; the others are whole numbers.
bool keepsFraction(int unit)
{
    return unit == 1 || unit == 5 || unit == 6 || unit == 7 || unit == 8;
}

double toCelsius(double f)
{
    return (f - 32) * 5 / 9;
}

double toFahrenheit(double c)
{
    return c * 9 / 5 + 32;
}

// A window of nine places around the present (place 4): the coming entries
// from the right, the past ones from place 3 to the left.
std::vector<const archiveItem*> aroundNow(const std::vector<archiveItem>& list)
{
    std::vector<const archiveItem*> places(ctrlTrend::kColumns, nullptr);
    if (list.empty())
        return places;
    // In a full series this is 16 / 2 + 3 = 11, so entries 11, 10, 9 and 8 fill places 8, 7, 6 and
    // 5. The clamp keeps the start inside shorter lists.
    int start = std::clamp(static_cast<int>(list.size()) / 2 + 3, 0, static_cast<int>(list.size()) - 1);
    int column = 8;
    for (int i = start; i >= 0 && column > 4; --i) {
        // An entry for hour 0 goes to neither side. Place 4 stays null and is left to the caller,
        // which has the present value.
        if (list[i].m_iHour() >= 1)
            places[column--] = &list[i];
    }
    column = 3;
    for (size_t i = 0; i < list.size() && column >= 0; ++i) {
        if (list[i].m_iHour() <= -1)
            places[column--] = &list[i];
    }
    return places;
}

// The past window shows past entries only, most recent first; a series that
// lacks some past hours never puts coming hours left of the present.
std::vector<const archiveItem*> pastEntries(const std::vector<archiveItem>& list)
{
    std::vector<const archiveItem*> out;
    // In a full series the second half is the outlook, so the search ends after entry 7. Any other
    // length is searched to its end, and the hour alone decides.
    size_t end = list.size() == kFullSeries ? kFullSeries / 2 : list.size();
    for (size_t i = 0; i < end && out.size() < 8; ++i) {
        if (list[i].m_iHour() <= 0)
            out.push_back(&list[i]);
    }
    return out;
}

std::vector<const archiveItem*> comingEntries(const std::vector<archiveItem>& list)
{
    std::vector<const archiveItem*> out;
    for (const archiveItem& entry : list) {
        if (entry.m_iHour() >= 0 && out.size() < 8)
            out.push_back(&entry);
    }
    return out;
}

// The column that shows the present value in each window. -1 for any other window means that no
// column takes it.
int presentColumn(int window)
{
    switch (window) {
    case ctrlTrend::kPast:
        return 8;
    case ctrlTrend::kAround:
        return 4;
    case ctrlTrend::kFuture:
        return 0;
    default:
        return -1;
    }
}

} // namespace

double getTrendColumnWidth(const zx::Rect& rect)
{
    bool landscape = cfgService::isLandscape();
    bool extension = isExtensionBuild();
    // With a frame of its own the graph takes exactly a ninth of it per column. An empty frame, as
    // before the first layout, falls through to the widths by device.
    if (extension && !rect.isEmpty())
        return rect.size.width / 9;
    if (extension) {
        double width = cfgService::scaleX1_2(landscape ? 47 : 35);
        if (isMediumClass())
            width = 40;
        if (isWideClass())
            width = 45;
        return width;
    }
    if (landscape)
        return cfgService::scaleX1_2(47);
    if (isMediumClass())
        return 40;
    if (isWideClass())
        return 45;
    return cfgService::scaleX1_2(35);
}

// ---- Creation ----------------------------------------------------------------------------------

ctrlTrend::ctrlTrend(
    const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, std::shared_ptr<cfgService> cfg, int colorScheme)
    : zx::View(frame)
    , m_pCfgService(std::move(cfg))
    , m_lang(std::move(language))
    , m_eclColorScheme(colorScheme)
{
    if (m_pCfgService) {
        // Only 0 and 1 are accepted; any other stored value leaves the default. This has to happen
        // before build, which passes the mode on to the columns.
        int trend = m_pCfgService->getTrend();
        if (trend == 0 || trend == 1)
            m_etmDisplayMode_ = trend;
        m_eccGraphOptions_ = m_pCfgService->getCCGraphOptions();
        m_blShourHoursInLabel_ = m_pCfgService->getHoursInTimeline() != 0;
    }
    setBackgroundColor(zx::Color::clear());
    build(frame, false);
}

std::shared_ptr<ctrlTrend> ctrlTrend::create(
    const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, std::shared_ptr<cfgService> cfg, int colorScheme)
{
    return std::make_shared<ctrlTrend>(frame, std::move(language), std::move(cfg), colorScheme);
}

// The parent view holds its children too, so the columns and the panel are taken out of it before
// the own references go.
ctrlTrend::~ctrlTrend()
{
    for (auto& column : m_pTrendItems)
        column->removeFromSuperview();
    m_pTrendItems.clear();
    if (m_pTrendInfo)
        m_pTrendInfo->removeFromSuperview();
}

zx::Rect ctrlTrend::columnFrame(const zx::Rect& frame, int number) const
{
    double m = getTrendColumnWidth(frame);
    double g = (frame.size.width - kColumns * m) / 11;
    double gi = std::trunc(g);
    double T = getDefaultTrendHeight();
    // Gaps are cut to whole units, and part of the lost fraction goes to the left margin. For a
    // width of 400 and columns of 40, g is 40 / 11 = 3.64 and gi is 3, so column 0 starts at about
    // 4.91 and each next one 43 further on.
    double x = g + 2 * (g - gi) + number * (m + gi);
    double y = (frame.size.height - T) / 2;
    // A widget's graph gets only what shows above its status line: the hour
    // labels under the columns stay inside it, the columns rising as far as
    // they need (the room above them holds only the top values).
    if (isExtensionBuild())
        y = std::min(y, frame.size.height - T - hourLabelDepth());
    return { x, y, m, T + s(2) };
}

// How far the deepest hour label reaches below the columns' baseline.
double ctrlTrend::hourLabelDepth() const
{
    // Never less than s(15), so the columns keep room for a line of labels even before any label
    // has text.
    double T = getDefaultTrendHeight();
    double depth = s(15);
    for (const auto& column : m_pTrendItems)
        if (auto* label = column->hourLabel(); label && !label->text().empty())
            depth = std::max(depth, label->frame().maxY() - T);
    return depth;
}

double ctrlTrend::columnPitch(const zx::Rect& frame) const
{
    return columnFrame(frame, 1).minX() - columnFrame(frame, 0).minX();
}

void ctrlTrend::drawRect(const zx::Rect&)
{
    zx::GraphicsContext* context = currentContext();
    if (!context)
        return;
    // A column cannot draw outside its frame, so the line to its right neighbour would break off
    // at the gap. Here the same line is drawn once more from dot to dot, clipped to the gap.
    for (const auto& column : m_pTrendItems) {
        zx::Point dot = column->dotPoint();
        zx::Point prev = column->prevPoint();
        // The point (0, 0) stands for "no dot", so a column without a value or without a right
        // neighbour gets no connecting line.
        if ((dot.x == 0 && dot.y == 0) || (prev.x == 0 && prev.y == 0))
            continue;
        zx::Rect f = column->frame();
        double gap = columnPitch(frame()) - f.width();
        if (gap <= 0)
            continue;
        context->save();
        context->clipToRect({ f.maxX(), f.minY(), gap, f.height() });
        context->setStrokeColor(column->lineColor());
        context->setLineWidth(s(1));
        context->strokeLine({ f.minX() + dot.x, f.minY() + dot.y }, { f.minX() + prev.x, f.minY() + prev.y });
        context->restore();
    }
}

zx::Rect ctrlTrend::panelFrame(const zx::Rect& frame) const
{
    return { (frame.size.width - s(280)) / 2, (frame.size.height - s(10)) / 2, s(280), s(10) };
}

void ctrlTrend::build(const zx::Rect& frame, bool updateSize)
{
    // On a change of size the existing columns are only moved, so they keep their loaded values.
    // The code below creates them and must therefore run just once, from the constructor.
    if (updateSize) {
        for (auto& column : m_pTrendItems) {
            column->setFrame(columnFrame(frame, column->m_iNumber()));
            column->setColumnPitch(columnPitch(frame));
        }
        setNeedsDisplay();
        if (m_pTrendInfo)
            m_pTrendInfo->setFrame(panelFrame(frame));
        return;
    }
    int stored = m_pCfgService ? m_pCfgService->getCCGraphOptions() : 0;
    for (int k = 0; k < kColumns; ++k) {
        auto column = ctrlTrendItem::create(columnFrame(frame, k), k, m_etmDisplayMode_, stored, m_eclColorScheme);
        column->setColumnPitch(columnPitch(frame));
        addSubview(column);
        m_pTrendItems.push_back(column);
    }
    m_pTrendInfo = ctrlTrendInfo::create(panelFrame(frame), m_lang, ctrlTrendInfo::kTrend, stored, m_eclColorScheme);
    m_pTrendInfo->setUserInteractionEnabled(false);
    addSubview(m_pTrendInfo);
}

void ctrlTrend::updateSize(const zx::Rect& frame)
{
    setFrame(frame);
    build(frame, true);
}

void ctrlTrend::layoutSubviews()
{
    zx::View::layoutSubviews();
    build(frame(), true);
}

ctrlTrendItem* ctrlTrend::column(int number) const
{
    if (number < 0 || number >= static_cast<int>(m_pTrendItems.size()))
        return nullptr;
    return m_pTrendItems[number].get();
}

// ---- Windows and scales ------------------------------------------------------------------------

int ctrlTrend::getPossibleOptions(const ctrlItem* item)
{
    // Both series have to be complete, since one window serves both curves. With no item, or with
    // one short series, only the past can be offered.
    if (item && item->m_parrPValues().size() == kFullSeries && item->m_parrTValues().size() == kFullSeries)
        return kAllWindows;
    return kPast;
}

// Answers the window to draw without changing the stored choice, so a chosen future window comes
// back as soon as an item with full series is loaded.
int ctrlTrend::getValidOptions(const ctrlItem* item) const
{
    if (getPossibleOptions(item) == kAllWindows)
        return m_eccGraphOptions_ == kNoWindow ? kAround : m_eccGraphOptions_;
    if (m_eccGraphOptions_ == kNoWindow || m_eccGraphOptions_ == kAround || m_eccGraphOptions_ == kFuture)
        return kPast;
    return m_eccGraphOptions_;
}

std::pair<double, double> ctrlTrend::calculateExtremeValues(const std::vector<archiveItem>& list, int window)
{
    double high = kEmpty;
    double low = kEmpty;
    bool first = true;
    auto take = [&](const archiveItem& entry) {
        double v = entry.m_dValue();
        // The first entry sets both ends, so the empty marker never mixes with real values. If no
        // entry qualifies, both ends stay at the marker, which the loaders test for.
        if (first) {
            high = low = v;
            first = false;
            return;
        }
        high = std::max(high, v);
        low = std::min(low, v);
    };
    switch (window) {
    case kPast: {
        size_t end = list.size() == kFullSeries ? kFullSeries / 2 : list.size();
        for (size_t i = 0; i < end; ++i) {
            if (list[i].m_iHour() <= 0)
                take(list[i]);
        }
        break;
    }
    case kFuture:
        for (const archiveItem& entry : list) {
            if (entry.m_iHour() >= 0)
                take(entry);
        }
        break;
    case kAround:
        // The fixed positions below reach up to 12 and mean past or coming only in a full series,
        // so other lengths are left without a scale.
        if (list.size() != kFullSeries)
            break;
        // One coming value more than the graph shows, so the line does not
        // leave the scale at its right edge.
        for (size_t i : { 0, 1, 2, 3, 8, 9, 10, 11, 12 })
            take(list[i]);
        break;
    default:
        for (const archiveItem& entry : list)
            take(entry);
        break;
    }
    return { high, low };
}

// The least half height of the pressure scale in the item's own unit. It is the same pressure for
// each unit, about 3.75 mmHg: for unit 1, 0.1477 * 25.4 = 3.75. An unknown unit gives 0 and so
// widens nothing.
double ctrlTrend::pressureHalfSpan(int unit)
{
    switch (unit) {
    case 1:
        return 0.14769291510112637;
    case 2:
        return 3.7514;
    case 3:
    case 4:
        return 5.001441508;
    case 5:
        return 0.5001441508;
    case 6:
        return 0.07253998850644942;
    case 7:
        return 0.004936052943355638;
    case 8:
        return 0.005100065912884655;
    case 9:
        return 3.7514005627551015;
    default:
        return 0;
    }
}

double ctrlTrend::pressureToMmHg(int unit)
{
    switch (unit) {
    case 1:
        return 25.4;
    case 2:
        return 1;
    case 3:
    case 4:
        return 0.75;
    case 5:
        return 7.5;
    case 6:
        return 51.7149241024;
    case 7:
        return 759.999951996;
    case 8:
        return 735.559121015;
    case 9:
        return 0.999999849988;
    default:
        return 0;
    }
}

// ---- Loading -----------------------------------------------------------------------------------

void ctrlTrend::Load(const ctrlItem* item)
{
    if (!item)
        return;
    m_eccLastPossibleOptions_ = getPossibleOptions(item);
    // The loaders touch only columns that have an entry. Without the reset the others would go on
    // showing the item before.
    for (auto& column : m_pTrendItems) {
        column->reset();
        column->setM_pCurrentTime(item->m_pCurrentTime());
        column->setM_blShourHoursInLabel(m_blShourHoursInLabel_);
    }
    LoadP(item);
    LoadT(item);
    // The hour labels' new lines may move the columns (columnFrame).
    setNeedsLayout();
    setNeedsDisplay();
    for (auto& column : m_pTrendItems)
        column->setNeedsDisplay();
}

void ctrlTrend::LoadP(const ctrlItem* item)
{
    if (!item || item->m_parrPValues().empty() || m_pTrendItems.empty())
        return;
    const std::vector<archiveItem>& list = item->m_parrPValues();
    int window = getValidOptions(item);
    auto [high, low] = calculateExtremeValues(list, window);
    double present = item->m_dPressure();
    // A window without entries has no scale yet: the present value makes it.
    if (high == kEmpty && low == kEmpty && present > 0)
        high = low = present;
    if (present > high)
        high = present;
    // The test for a positive value matters here: the -1 of a missing pressure would otherwise
    // pull the bottom of the scale down.
    if (present > 0 && present < low)
        low = present;
    // Leaves 15 % of room under the lowest value. In unit 3, 1010 to 1012 becomes 1009.7 to 1012;
    // that is under 5.0, so the scale is widened around its middle of 1010.85 to about 1005.85 and
    // 1015.85.
    low -= 0.15 * std::fabs(high - low);
    double span = high - low;
    int unit = item->m_ePressUnits();
    double halfSpan = pressureHalfSpan(unit);
    if (high - low < halfSpan) {
        double mid = (high + low) / 2;
        low = mid - halfSpan;
        high = mid + halfSpan;
    }
    // Uses the span from before the widening, so a quiet day is not flagged for its enlarged
    // scale. In unit 3 a span of 2.3 is 1.7 mmHg and stays below the limit, while 11.5 is 8.6 and
    // passes it.
    m_blPressureOverflow = span * pressureToMmHg(unit) > kOverflowMmHg;
    for (auto& column : m_pTrendItems)
        column->SetPressOver(m_blPressureOverflow);

    int presentAt = presentColumn(window);
    std::optional<archiveItem> now;
    // No pressure is zero or below: a day record answers -1 for one it was not given.
    if (m_pTrendItems.size() >= 2 && presentAt >= 0 && present > 0) {
        double value = keepsFraction(unit) ? present : std::round(present);
        // Rounding can lift the value over the top of the scale, as from 1013.6 to 1014, so the
        // top follows it.
        if (!keepsFraction(unit) && value > high)
            high = value;
        now = archiveItem(0, value, unit);
    }
    m_pressureScale = { high, low };
    if (now) {
        if (auto* c = column(presentAt))
            c->LoadP(&*now, high, low);
    }

    auto load = [&](int number, const archiveItem* entry) {
        if (auto* c = column(number))
            c->LoadP(entry, high, low);
    };
    if (window == kPast) {
        auto past = pastEntries(list);
        // The most recent entry goes to column 7, right beside the present in column 8, and older
        // ones follow to the left.
        for (size_t i = 0; i < past.size(); ++i)
            load(7 - static_cast<int>(i), past[i]);
    } else if (window == kAround) {
        auto places = aroundNow(list);
        for (int k = 0; k < kColumns; ++k) {
            // Column 4 already holds the present value if there is one, and must not be loaded
            // again.
            if (k != 4 && places[k])
                load(k, places[k]);
        }
    } else if (window == kFuture) {
        auto coming = comingEntries(list);
        for (size_t i = 0; i < coming.size(); ++i)
            load(1 + static_cast<int>(i), coming[i]);
    }
}

void ctrlTrend::LoadT(const ctrlItem* item)
{
    if (!item || item->m_parrTValues().empty() || m_pTrendItems.empty())
        return;
    const std::vector<archiveItem>& list = item->m_parrTValues();
    int window = getValidOptions(item);
    auto [high, low] = calculateExtremeValues(list, window);
    double present = item->m_dTemp();
    if (present > kMissing) {
        if (high == kEmpty && low == kEmpty)
            high = low = present;
        high = std::max(high, present);
        low = std::min(low, present);
    }
    // The present is drawn rounded, so 21.6 becomes 22 and may raise the top of the scale. A
    // missing temperature stays at -10000 and fails the test below.
    archiveItem now(0, std::round(present), 0);
    if (now.m_dValue() > kMissing && now.m_dValue() > high)
        high = now.m_dValue();

    int units = item->m_eTempUnits();
    if (units == etuCelsius || units == etuFahrenheit) {
        // The span is judged in Celsius for both units, so that the same weather gets the same
        // curve in either.
        double h = units == etuFahrenheit ? toCelsius(high) : high;
        double l = units == etuFahrenheit ? toCelsius(low) : low;
        if (h - l < 5) {
            // A span under 5 degrees gets a scale of 15, moved down so that the curve sits near
            // the top: 18 to 20 gives a middle of 14 and a scale from 6.5 to 21.5. The new top is
            // the old middle plus 2.5, so the highest value still fits.
            double mid = (h + l) / 2 - 5;
            l = mid - 7.5;
            h = mid + 7.5;
            high = units == etuFahrenheit ? toFahrenheit(h) : h;
            low = units == etuFahrenheit ? toFahrenheit(l) : l;
        }
    }
    m_temperatureScale = { high, low };

    // For a column, prev is the neighbour on its right and next the one on its left. The line in
    // the gap to the right, drawn in drawRect, relies on this order.
    auto load = [&](int number, const archiveItem* entry, const archiveItem* prev, const archiveItem* next) {
        if (auto* c = column(number))
            c->LoadT(entry, prev, next, high, low);
    };
    if (window == kAround) {
        auto places = aroundNow(list);
        // Put in before the loop, so that columns 3 and 5 also get the present as their neighbour
        // and the curve runs through it.
        places[4] = &now;
        for (int k = 0; k < kColumns; ++k) {
            if (!places[k])
                continue;
            load(k, places[k], k + 1 < kColumns ? places[k + 1] : nullptr, k > 0 ? places[k - 1] : nullptr);
        }
    } else if (window == kPast) {
        auto past = pastEntries(list);
        // The present is the right neighbour of column 7; after that each entry serves the next
        // older one.
        const archiveItem* before = &now;
        for (size_t i = 0; i < past.size(); ++i) {
            load(7 - static_cast<int>(i), past[i], before, i + 1 < past.size() ? past[i + 1] : nullptr);
            before = past[i];
        }
        if (m_pTrendItems.size() > 1 && present > kMissing)
            load(8, &now, nullptr, past.empty() ? nullptr : past.front());
    } else if (window == kFuture) {
        auto coming = comingEntries(list);
        // In this window the present stands on the left, so it starts as the left neighbour of
        // column 1.
        const archiveItem* before = &now;
        for (size_t i = 0; i < coming.size(); ++i) {
            load(1 + static_cast<int>(i), coming[i], i + 1 < coming.size() ? coming[i + 1] : nullptr, before);
            before = coming[i];
        }
        if (present > kMissing)
            load(0, &now, coming.empty() ? nullptr : coming.front(), nullptr);
    }
}

// ---- Taps and choices --------------------------------------------------------------------------

int ctrlTrend::doClick(zx::Point point, int mode)
{
    if (m_pTrendItems.empty() || !m_pTrendInfo)
        return 0;
    // The pager probes with mode 1 while it hit-tests and on every move; only
    // a finished tap shows the panel or presses its buttons, so the release
    // of the first tap cannot press a button the touch-down just uncovered.
    if (mode != 0)
        return 0;
    point.y += ctrlDetailItem::getDefaultHeight(0, 0);
    // Without a parent view there is nothing to convert from, so the own origin is subtracted by
    // hand.
    zx::Point local = superview() ? convertPointFromView(point, superview())
                                  : zx::Point { point.x - frame().origin.x, point.y - frame().origin.y };
    zx::Point inPanel = m_pTrendInfo->convertPointFromView(local, this);
    // A tap on a window button has been dealt with by the panel. Any other tap opens the panel,
    // which first gets the possible and the chosen windows so that it shows the current state.
    if (m_pTrendInfo->doClick(inPanel, mode) == ctrlTrendInfo::kWindowButton)
        return 0;
    m_pTrendInfo->setM_eccPossibleOptions(m_eccLastPossibleOptions_);
    m_pTrendInfo->setM_eccGraphOptions(m_eccGraphOptions_);
    m_pTrendInfo->show(m_etmDisplayMode_);
    return 0;
}

void ctrlTrend::setNewTrendDisplayMode(int mode)
{
    m_etmDisplayMode_ = mode;
    for (auto& column : m_pTrendItems) {
        column->setDisplayMode(mode);
        column->setNeedsDisplay();
    }
    if (!m_pCfgService)
        return;
    // Only the two display modes that the constructor accepts again are stored. The columns above
    // change in any case, even without settings.
    if (mode == kPressureInFront || mode == kTemperatureInFront)
        m_pCfgService->setTrend(mode);
    m_pCfgService->savePrefs();
}

void ctrlTrend::setNewTrendMode(int window)
{
    // Unlike the display mode, the window does not change at all without settings.
    if (!m_pCfgService)
        return;
    m_eccGraphOptions_ = window;
    for (auto& column : m_pTrendItems)
        column->setM_eccGraphOptions(window);
    m_pCfgService->setCCGraphOptions(window);
    m_pCfgService->savePrefs();
    // The columns have been told the new window but still hold the entries of the old one, since
    // entries are placed only during a load. The page is therefore asked for new data; a parent
    // without this interface is left alone.
    if (auto* page = dynamic_cast<IRequestResync*>(superview()))
        page->requestResync(nullptr);
}
