/*
 * Feeds the tide chart and keeps the views around it in step. initTideData turns the parser's
 * levels into one value a minute and gives each tide, sun and moon event its index in that series;
 * the chart then reads values, extremes and marker views back through the data source and delegate
 * answers. loadViewEx builds either the scrolling chart with its date picker or the compact
 * details, and layoutFrames sizes them. Scrolling the chart sets the visible date, which the
 * picker, header title and details follow. Indices are minutes from m_pDateOfGraph_, so that date
 * and the series must be set before an index is asked for.
 */
#include "tide/UILineChartViewController.h"

#include "settings/ewtWidgetType.h"
#include "tide/UIChartHeaderView.h"
#include "tide/UILineChartFooterView.h"
#include "tide/UILineChartLabelView.h"
#include "tide/UILineChartSliderView.h"
#include "tide/UIMoonLayerView.h"
#include "tide/UINowPointView.h"
#include "tide/UISunLayerView.h"
#include "tide/UITideCustomScrollView.h"
#include "tide/UITideDatePicker.h"
#include "tide/UITideGraphDetailsNowView.h"
#include "tide/UITideGraphDetailsView.h"
#include "tide/UITideValueLabel.h"
#include "tide/etcvVersion.h"
#include "tide/tideDateTexts.h"
#include "tide/tideDevice.h"

#include "feeds/tideParser.h"
#include "i18n/LanguageLocale.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"

#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace tide_ui;

namespace {

// Scales a layout length for the device. The result comes back as a double, so frame sums stay in
// double precision after the float call.
double S(double n)
{
    return cfgService::scaleX(float(n));
}
double nowSeconds()
{
    return zx::Date::now().timeIntervalSince1970();
}

// Whole levels a minute from a series of any step, by straight lines between
// the given values: every position on the graph is one minute.
std::vector<int32_t> perMinute(const std::vector<int32_t>& raw, int32_t step)
{
    // A step of one minute or less, or fewer than two values, leaves nothing to interpolate, so
    // the series is returned unchanged.
    if (step <= 1 || raw.size() < 2)
        return raw;
    std::vector<int32_t> out;
    // Each gap between two values yields step entries and the last value is added once. {0, 10}
    // with step 5 gives (2 - 1) * 5 + 1 = 6 values: 0, 2, 4, 6, 8, 10.
    out.reserve((raw.size() - 1) * size_t(step) + 1);
    for (size_t i = 0; i + 1 < raw.size(); ++i) {
        for (int32_t m = 0; m < step; ++m)
            out.push_back(int32_t(std::lround(raw[i] + double(raw[i + 1] - raw[i]) * m / step)));
    }
    // The loop stops one short of the end because it reads raw[i + 1], so the final value has to
    // be added here.
    out.push_back(raw.back());
    return out;
}

// Drops blanks so that a time fits the small value label: "6:05 PM" becomes "6:05PM". It works on
// UTF-8 bytes and checks the remaining length before looking ahead, so a sequence cut off at the
// end is copied as it is.
std::string withoutBlanks(std::string text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ')
            continue;
        // The no-break and narrow no-break spaces some locales put before AM/PM.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
            ++i;
            continue;
        }
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
            && static_cast<unsigned char>(text[i + 2]) == 0xAF) {
            i += 2;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

UILineChartViewController::UILineChartViewController(const zx::Rect& frame, int32_t version)
    : UIBaseChartViewController(frame)
    , m_etcv_(version)
{ }

// The chart holds plain pointers to this object as its delegate and data source. unloadView clears
// them, so a chart that someone else still holds can't call into a destroyed controller.
UILineChartViewController::~UILineChartViewController()
{
    unloadView();
}

// ---- Series -------------------------------------------------------------------------------------

void UILineChartViewController::setLocation(const Text& location, const Text& name, tideParser* parser, double date)
{
    m_location = location;
    m_name = name;
    m_pDateOfGraph_.reset();
    m_iNowIndexOld_ = -1;
    m_iCurrentIndexOld_ = -1;
    initTideData(date == 0 ? std::nullopt : std::optional(zx::Date(date)), parser);
}

// The amount that lifts a series so that its lowest level is zero: {-30, 120} gives 30. A series
// without negative levels, or an empty one, gives 0. The result is in the raw unit, a hundred
// times the chart's.
float UILineChartViewController::levelShift(const std::vector<int32_t>& raw)
{
    float lowest = FLT_MAX, highest = -FLT_MAX;
    for (int32_t v : raw) {
        lowest = std::min(lowest, float(v));
        highest = std::max(highest, float(v));
    }
    if (raw.empty())
        return 0;
    float smaller = std::min(lowest, highest);
    return smaller < 0 ? -smaller : 0;
}

void UILineChartViewController::initTideData(std::optional<zx::Date> date, tideParser* parser)
{
    // The label formatters are built on first use with a time zone offset. New data may belong to
    // another zone, so they are dropped here and rebuilt when next needed.
    s_picker_date.reset();
    s_dayFormatter.reset();
    s_minmaxFormatter.reset();
    s_labelFormatter.reset();
    s_labelFormatterTime.reset();
    tideParser own;
    if (!parser)
        parser = &own;
    // Filled in by getData along with the step. requestTodayIfUncovered later takes both being
    // zero as a series without days.
    double begin = 0, end = 0;
    int32_t step = 1;
    auto raw = parser->getData(m_location.value_or(""), date, 9, &begin, &end, &step);
    // A parser without any series leaves the graph as it was; one whose
    // series hold nothing for these days builds an empty graph.
    if (raw.empty() && parser->m_items().empty())
        return;
    // The marker indices, timestamps and day count below all assume one value a minute, so the
    // series is expanded before anything is derived from it.
    raw = perMinute(raw, step);
    m_iTimeZoneOffset_ = parser->getTimeZoneOffset();
    m_dBaseMinDate_ = parser->m_dBaseStart();
    m_dBaseMaxDate_ = parser->m_dBaseEnd();
    m_pDateOfGraph_ = zx::Date(begin);
    m_pDateEndOfGraph_ = zx::Date(end);
    // The shift is kept because the chart holds lifted values. With a shift of 30, a raw -30 is
    // stored as 0.0 and a raw 120 as 1.5; whoever shows a level must subtract m_fadd / 100 again,
    // as levelText and viewWillAppear do.
    m_fadd = levelShift(raw);
    std::vector<float> line;
    line.reserve(raw.size());
    // Despite its name this holds a timestamp in seconds for every value, in step with the line:
    // entry 90 is begin + 5400. The tooltip, the footer ruler and the section count read it.
    m_daysOfWeek.clear();
    m_daysOfWeek.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        line.push_back((m_fadd + float(raw[i])) / 100.0f);
        m_daysOfWeek.push_back(begin + double(i) * 60.0);
    }
    m_chartData = { std::move(line) };

    m_pAstroItems_ = parser->getAstro();
    // getNextAstroEventFor returns the first match in list order, so the events must be in date
    // order for it to find the nearest partner. requestTodayIfUncovered also takes the front and
    // back as the earliest and latest.
    std::stable_sort(
        m_pAstroItems_.begin(), m_pAstroItems_.end(), [](auto& a, auto& b) { return a.m_dDate() < b.m_dDate(); });
    m_pTideItems_ = parser->getTides();
    if (m_etcv_ == etcvCompact) {
        std::stable_sort(
            m_pTideItems_.begin(), m_pTideItems_.end(), [](auto& a, auto& b) { return a.m_dDate() < b.m_dDate(); });
    }
    // Indices can be computed only now, after m_pDateOfGraph_ and m_chartData have been replaced;
    // getCurrentIndexForDate reads both. An event outside the series gets -1 and so matches no
    // chart index.
    for (auto& item : m_pAstroItems_) {
        item.setM_iIndex(getCurrentIndexForDate(item.m_dDate()));
        bool rise = item.m_eaaType() == sAstroItem::kSunrise || item.m_eaaType() == sAstroItem::kMoonrise;
        // A rise is linked to the set that follows it, a set to the rise before it. backMarker
        // uses the link to size the band and to avoid drawing it twice.
        if (auto* other = getNextAstroEventFor(&item, m_pAstroItems_, rise))
            item.setM_iNextIndex(getCurrentIndexForDate(other->m_dDate()));
    }
    for (auto& item : m_pTideItems_)
        item.setM_iIndex(getCurrentIndexForDate(item.m_dDate()));

    double now = nowSeconds();
    m_dDatePickerDate_ = date ? date->timeIntervalSince1970() : now;
    // Stays -1 when the present moment lies outside the series, and then frontMarker draws no now
    // point.
    m_iNowIndexOld_ = getCurrentIndexForDate(now);
    // The offset is taken off to get from the station's clock to real time, then twelve hours are
    // added. For a date at midnight and an offset of 7200 this is date + 36000: 10:00 GMT, noon at
    // the station.
    double noon = date ? date->timeIntervalSince1970() - m_iTimeZoneOffset_ + 43200 : 0;
    // Called for its side effect: every lookup above overwrote m_iCurrentIndexOld_, so this last
    // one leaves it at the requested day's noon, or at now.
    getCurrentIndexForDate(date && noon > 0 ? noon : now);
    requestTodayIfUncovered(begin, end);
}

// An empty series whose sun and moon events do not reach today: the data is
// for other days, so the page is asked for today's.
void UILineChartViewController::requestTodayIfUncovered(double begin, double end)
{
    // The order matters: the emptiness tests guard the front() and back() calls below.
    // m_chartData[0] exists because initTideData stores one line, possibly empty, before calling
    // this.
    if (begin != 0 || end != 0 || !m_chartData[0].empty() || m_pAstroItems_.empty() || !m_delegate)
        return;
    double today = zx::Calendar::gmt().startOfDay(zx::Date(nowSeconds())).timeIntervalSince1970();
    if (m_pAstroItems_.back().m_dDate() < today || m_pAstroItems_.front().m_dDate() > today)
        m_delegate->requestTideDataFor(today, 0);
}

// Minutes from the start of the graph to the date, or -1 when that is outside the longest line.
// With a start of 1000, the date 1190 gives trunc(190 / 60) = 3. Each call also stores its result
// in m_iCurrentIndexOld_.
int32_t UILineChartViewController::getCurrentIndexForDate(double date)
{
    double start = m_pDateOfGraph_ ? m_pDateOfGraph_->timeIntervalSince1970() : 0;
    double minutes = std::trunc((date - start) / 60);
    // Clamped before the cast, because converting a double that int32_t can't hold is undefined.
    // With no graph date the start is 0, and any date far enough away could otherwise exceed the
    // range.
    int32_t index = int32_t(std::clamp(minutes, -1.0, double(INT32_MAX)));
    // An empty line rejects every index. With no line at all there is no upper bound, and the
    // index is returned as computed.
    auto* line = largestLineData();
    if (line && (index < 0 || size_t(index) >= line->size()))
        index = -1;
    m_iCurrentIndexOld_ = index;
    return index;
}

// Finds the other end of a sun or moon band. With next set, a rise is matched with the earliest
// later set of the same body; without it, a set is matched with the latest earlier rise. Any other
// pairing of type and direction gives null. The result points into items, so it lasts only as long
// as that vector is left unchanged.
const sAstroItem* UILineChartViewController::getNextAstroEventFor(
    const sAstroItem* item, const std::vector<sAstroItem>& items, bool next)
{
    if (!item || items.empty())
        return nullptr;
    int32_t type = item->m_eaaType();
    if (next) {
        int32_t wanted = type == sAstroItem::kMoonrise ? sAstroItem::kMoonset
            : type == sAstroItem::kSunrise             ? sAstroItem::kSunset
                                                       : 0;
        if (!wanted)
            return nullptr;
        for (auto& other : items) {
            if (other.m_eaaType() == wanted && other.m_dDate() > item->m_dDate())
                return &other;
        }
        return nullptr;
    }
    int32_t wanted = type == sAstroItem::kMoonset ? sAstroItem::kMoonrise
        : type == sAstroItem::kSunset             ? sAstroItem::kSunrise
                                                  : 0;
    if (!wanted)
        return nullptr;
    // Walks backwards so that the first hit is the nearest earlier rise, not the first one in the
    // series.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->m_eaaType() == wanted && it->m_dDate() < item->m_dDate())
            return &*it;
    }
    return nullptr;
}

// The first of the longest lines, or null when there are none. The pointer goes stale as soon as
// m_chartData is replaced.
const std::vector<float>* UILineChartViewController::largestLineData() const
{
    const std::vector<float>* largest = nullptr;
    for (auto& line : m_chartData) {
        if (!largest || line.size() > largest->size())
            largest = &line;
    }
    return largest;
}

// ---- Chart answers --------------------------------------------------------------------------------

uint32_t UILineChartViewController::numberOfLinesInLineChartView(UILineChartView&)
{
    return uint32_t(m_chartData.size());
}

uint32_t UILineChartViewController::lineChartViewNumberOfVerticalValuesAtLineIndex(UILineChartView&, uint32_t line)
{
    return line < m_chartData.size() ? uint32_t(m_chartData[line].size()) : 0;
}

float UILineChartViewController::lineChartViewVerticalValueForHorizontalIndex(
    UILineChartView&, uint32_t index, uint32_t line)
{
    if (line >= m_chartData.size() || index >= m_chartData[line].size())
        return -m_fadd / 100.0f;
    return m_chartData[line][index];
}

// Packs each tide extreme into a rectangle: x is the previous extreme's position, y its own, and
// the height is 1 for high water or -1 for low. With a width of 2 per index and extremes at 100
// and 472, the marks are (0, 200) and (200, 944).
std::vector<zx::Rect> UILineChartViewController::chartExtremumDataInLineChartView(UILineChartView& chart)
{
    // Sorted in a copy, since initTideData orders the tides only for the compact layout and each
    // mark needs the extreme before it.
    auto items = m_pTideItems_;
    std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.m_dDate() < b.m_dDate(); });
    std::vector<zx::Rect> marks;
    double previous = 0;
    for (auto& item : items) {
        double x = chart.getWidthPerIndex() * item.m_iIndex();
        if (x >= 0)
            marks.push_back(zx::Rect(previous, x, 0, item.m_ettType() == sTideItem::kHigh ? 1 : -1));
        // Updated for skipped extremes too, so the first mark can start at a negative position,
        // left of the plot.
        previous = x;
    }
    return marks;
}

// Layer 1 is the front dots view with the now point and tide labels; 2 and 0 get the sun and moon
// bands. A null answer means no marker at that index.
std::shared_ptr<zx::View> UILineChartViewController::lineChartViewDotViewAtHorizontalIndex(
    UILineChartView& chart, uint32_t index, uint32_t, int32_t layerType)
{
    if (layerType == 1)
        return frontMarker(index);
    if (layerType == 2 || layerType == 0)
        return backMarker(chart, index);
    return nullptr;
}

std::shared_ptr<zx::View> UILineChartViewController::frontMarker(uint32_t index)
{
    // Tested before the tides, so when an extreme falls on the present minute the now point takes
    // its place. Both sides are compared as signed 64-bit values, so an index of -1 can't match
    // any unsigned chart index.
    if (int64_t(index) == m_iNowIndexOld_) {
        auto now = UINowPointView::create(zx::Rect(0, 0, 10, 10));
        now->setTag(1);
        return now;
    }
    for (auto& item : m_pTideItems_) {
        if (item.m_iIndex() != int64_t(index))
            continue;
        // Built once from the first labelled tide's own offset, then reused until initTideData
        // drops it.
        if (!s_minmaxFormatter)
            s_minmaxFormatter.emplace(tideDateTexts::timeFormatter(item.m_timezoneoffset()));
        double w = pad() ? S(30) : S(37), h = pad() ? S(13) : S(16);
        auto label = UITideValueLabel::create(zx::Rect(0, 0, w, h), item.m_ettType() == sTideItem::kHigh,
            withoutBlanks(s_minmaxFormatter->stringFromDate(zx::Date(item.m_dDate()))));
        label->setTag(1);
        return label;
    }
    return nullptr;
}

// Gives the sun or moon band that starts at an index. A band normally hangs on its rise and runs
// to the matching set; a set gets a view of its own only when it isn't linked to a rise inside the
// series. One view is returned per index, for the first event that qualifies.
std::shared_ptr<zx::View> UILineChartViewController::backMarker(UILineChartView& chart, uint32_t index)
{
    double w = chart.getWidthPerIndex();
    auto* line = largestLineData();
    double n = line ? double(line->size()) : 0;
    double height = m_lineChartView ? chart.getGraphAreaSize().height : -5;
    for (auto& item : m_pAstroItems_) {
        if (item.m_iIndex() != int64_t(index))
            continue;
        double i = item.m_iIndex(), j = item.m_iNextIndex();
        int32_t type = item.m_eaaType();
        bool sun = type == sAstroItem::kSunrise || type == sAstroItem::kSunset;
        bool rise = type == sAstroItem::kSunrise || type == sAstroItem::kMoonrise;
        double width = 0;
        int tag = 0;
        if (rise) {
            // When the set lies past the end its index is -1 and the width comes out negative, so
            // the band runs to the last value instead. With w = 2, i = 100 and n = 1440: 2 * (-1 -
            // 100) = -202, replaced by 2 * 1340 = 2680.
            width = w * (j - i);
            if (width <= 1.0)
                width = w * (n - i);
        } else {
            // The rise at j already draws this band. The search goes on because another event may
            // share the index.
            if (j > 0)
                continue;
            // The band of a rise before the series ends at this set.
            width = j == 0 ? w * i : w * (n - i);
            tag = 2;
        }
        std::shared_ptr<zx::View> band;
        if (sun) {
            // The sun band starts 5 lower and is 5 shorter than the moon's, so both end on the
            // same bottom edge.
            band = UISunLayerView::create(zx::Rect(0, 5, width, height - 5));
            band->setBackgroundColor(zx::Color(1.0, 208 / 255.0, 70 / 255.0, 1.0));
        } else {
            band = UIMoonLayerView::create(zx::Rect(0, 0, width, height));
            band->setBackgroundColor(zx::Color(147 / 255.0, 149 / 255.0, 152 / 255.0, 1.0));
        }
        band->setTag(tag);
        return band;
    }
    return nullptr;
}

std::string UILineChartViewController::levelText(uint32_t index) const
{
    float level = 0;
    if (!m_chartData.empty() && index < m_chartData[0].size())
        level = m_chartData[0][index];
    // Takes the lift back out: a stored 1.5 with m_fadd at 30 reads as 1.2.
    level += -m_fadd / 100.0f;
    return formatLevel(level, cfgService::sharedCfgService()->getSizeUnits());
}

std::string UILineChartViewController::formatLevel(float metres, int32_t units)
{
    return tideDateTexts::levelText(double(metres), units);
}

const zx::DateFormatter& UILineChartViewController::labelFormatter()
{
    if (!s_labelFormatter)
        s_labelFormatter.emplace(tideDateTexts::formatter("MMM dd", m_iTimeZoneOffset_));
    return *s_labelFormatter;
}

const zx::DateFormatter& UILineChartViewController::labelTimeFormatter()
{
    if (!s_labelFormatterTime)
        s_labelFormatterTime.emplace(tideDateTexts::timeFormatter(m_iTimeZoneOffset_));
    return *s_labelFormatterTime;
}

// Shows the level and the moment of the selected value. The moment is looked up by index in
// m_daysOfWeek; an index beyond it leaves the tooltip's bottom text as it was.
void UILineChartViewController::lineChartViewDidSelectLineAtIndex(
    UILineChartView&, uint32_t, uint32_t index, zx::Point touchPoint)
{
    std::string level = levelText(index);
    setTooltipVisible(true, true, touchPoint);
    if (index < m_daysOfWeek.size()) {
        zx::Date at(m_daysOfWeek[index]);
        tooltipView()->setBottomText(
            zx::format("%@\n%@", labelTimeFormatter().stringFromDate(at), labelFormatter().stringFromDate(at)));
    }
    tooltipView()->setText(zx::format("%@", level));
}

void UILineChartViewController::didDeselectLineInLineChartView(UILineChartView&)
{
    setTooltipVisible(false, true);
}

// ---- Views ----------------------------------------------------------------------------------------

double UILineChartViewController::chartHeight(double h)
{
    double D = h / 2;
    if (cfgService::isiPhone4Inch())
        D -= S(20);
    if (pad())
        D -= S(40);
    return D;
}

// With relayout the existing views are resized and the chart reloaded in place. Without it
// everything is torn down and built again, so repeated loads don't stack up subviews.
void UILineChartViewController::loadViewEx(bool relayout)
{
    if (relayout) {
        // A reload builds the plot's scroll view anew: the chart keeps showing the moment it showed.
        std::optional<double> centre;
        // Read before layoutFrames and reloadData, since the first changes the widths the offset
        // is measured against and the second replaces the scroll view.
        if (m_lineChartView && m_lineChartView->linesScrollView())
            centre = m_lineChartView->centerIndexForOffset(m_lineChartView->linesScrollView()->contentOffset().x);
        layoutFrames();
        if (!m_lineChartView)
            return;
        m_lineChartView->reloadData();
        // A negative centre must be kept out of the unsigned cast, where it would not give a
        // usable index.
        if (centre && *centre >= 0)
            m_lineChartView->centerAtIndex(uint32_t(*centre), 1);
        return;
    }
    // Read before unloadView, which drops the chart that knows it.
    int32_t sectionsBefore = m_lineChartView ? m_lineChartView->sectionCount() : 0;
    unloadView();
    zx::Rect b = bounds();
    double w = b.width(), h = b.height();
    double D = chartHeight(h);
    double inner = w - 2 * S(5);
    // The compact layout has no chart, header, footer or picker. Their pointers stay null there,
    // which is why the other methods test them before use.
    if (m_etcv_ != etcvCompact) {
        m_lineChartView = UILineChartView::create(zx::Rect(S(5), S(5), inner, D));
        m_lineChartView->setDelegate(this);
        m_lineChartView->setDelegateCustomScroll(this);
        m_lineChartView->setDataSource(this);
        m_lineChartView->setHeaderPadding(float(S(5)));
        m_lineChartView->setBackgroundColor(zx::Color::clear());
        // One section for each whole day of 1440 minutes, and a section is one visible width: 4321
        // values give 3 sections, so the screen spans a day.
        m_lineChartView->setSectionCount(int32_t(m_daysOfWeek.size() / 1440));

        auto header = UIChartHeaderView::create(zx::Rect(S(5), std::ceil(h / 2) - std::ceil(S(30) / 2), inner, S(30)));
        header->setDelegate(this);
        header->setBackgroundColor(zx::Color::clear());
        m_lineChartView->setHeaderView(header);

        auto strip
            = UITideCustomScrollView::create(zx::Rect(S(5), std::ceil(h / 2) - std::ceil(S(25) / 2), inner, S(25)));
        strip->setDelegatecustom(this);
        strip->setBackgroundColor(zx::Color::clear());
        strip->setM_type(UITideCustomScrollView::kHorizontalOnly);
        strip->setShowsHorizontalScrollIndicator(false);
        strip->setShowsVerticalScrollIndicator(false);
        m_footerView = UILineChartFooterView::create(zx::Rect(0, 0, inner * sectionsBefore, S(25)));
        m_footerView->setBackgroundColor(zx::Color::clear());
        strip->addSubview(m_footerView);
        refreshFooterView();
        m_lineChartView->setFooterView(strip);

        auto slider
            = UILineChartSliderView::create(zx::Rect(S(5), std::ceil(h / 2) + S(25) - std::ceil(S(25) / 2), inner, 20));
        slider->setHandlerImage(cfgScreen::imageNamedForDevice(std::string("sliderHandle1")));
        slider->setBackgroundColor(zx::Color::clear());
        m_lineChartView->setSliderView(slider);

        auto column = UILineChartLabelView::create(zx::Rect(0, 0, S(20), D));
        column->setSectionCount(4);
        column->setFooterSeparatorColor(zx::Color::black());
        column->setShowFeet(cfgService::sharedCfgService()->getSizeUnits() == esuInches);
        m_lineChartView->setLabelView(column);
        addSubview(m_lineChartView);
    }
    // Created without a size; layoutFrames gives it its frame before loadViewEx returns.
    m_pDetailsView_ = UITideGraphDetailsView::create(zx::Rect(), m_etcv_);
    addSubview(m_pDetailsView_);
    if (m_etcv_ == etcvCompact) {
        m_pNowView_ = UITideGraphDetailsNowView::create(zx::Rect());
        m_pNowView_->adjustForDarkBackground(m_blDetailsForDarkBackground_);
        m_pDetailsView_->setM_blDetailsForDarkBackground(m_blDetailsForDarkBackground_);
        addSubview(m_pNowView_);
        layoutFrames();
        return;
    }
    zx::Size ps = UITideDatePicker::defaultSize();
    m_pDatePicker_ = UITideDatePicker::create(zx::Rect(w / 2 - ps.width / 2, S(30) + S(5), ps.width, ps.height),
        zx::Date(m_dBaseMaxDate_), zx::Date(m_dBaseMinDate_), m_iTimeZoneOffset_, true);
    m_pDatePicker_->setDelegate(this);
    addSubview(m_pDatePicker_);
    m_pDatePicker_->setHidden(true);
    // Frames come first, because reloadData lays the points out over the chart's current size. By
    // then the delegate and data source it asks must be set as well.
    layoutFrames();
    m_lineChartView->reloadData();
}

void UILineChartViewController::layoutFrames()
{
    zx::Rect b = bounds();
    double x = b.minX(), w = b.width(), h = b.height();
    double D = chartHeight(h);
    double inner = w - 2 * S(5);
    double NH = UITideGraphDetailsNowView::height();
    zx::Rect tiles;
    if (m_etcv_ == etcvCompact) {
        tiles = zx::Rect(x, NH, w, h);
    } else {
        tiles = zx::Rect(x, S(5) + D, w, h - S(5) - D);
        tiles
            = zx::Rect(tiles.minX() + S(10), tiles.minY() + S(3), tiles.width() - 2 * S(10), tiles.height() - 2 * S(3));
    }
    if (m_pDetailsView_)
        m_pDetailsView_->setFrame(tiles);
    if (m_pNowView_)
        m_pNowView_->setFrame(zx::Rect(0, 0, w - S(40), NH));
    if (m_pDatePicker_) {
        zx::Size ps = UITideDatePicker::defaultSize();
        m_pDatePicker_->setFrame(zx::Rect(w / 2 - ps.width / 2, S(30) + S(5), ps.width, ps.height));
    }
    if (!m_lineChartView)
        return;
    m_lineChartView->setFrame(zx::Rect(S(5), S(5), inner, D));
    // Changes only the size. The origin is kept because the chart itself places its attached
    // views.
    auto resize = [](zx::View* view, double width, double height) {
        if (view)
            view->setFrame(zx::Rect(view->frame().origin, zx::Size(width, height)));
    };
    resize(m_lineChartView->headerView(), inner, S(30));
    resize(m_lineChartView->footerView(), inner, S(25));
    // The footer strip scrolls with the plot at the same offset, so its content must span the same
    // number of visible widths: with an inner width of 300 and 3 sections, 900.
    if (auto* strip = dynamic_cast<UITideCustomScrollView*>(m_lineChartView->footerView()))
        strip->setContentSize(zx::Size(inner * m_lineChartView->sectionCount(), S(25)));
    resize(m_lineChartView->sliderView(), inner, 20);
    resize(m_lineChartView->labelView(), S(20), D);
}

// An animated appearance only asks for data when no line was ever stored; an empty line counts as
// loaded. The other call positions the chart or, in the compact layout, fills the details and now
// views.
void UILineChartViewController::viewWillAppear(bool animated)
{
    if (animated) {
        if (m_chartData.empty() && m_delegate)
            m_delegate->requestTideDataFor(getStartDate(), ITideViewWithStatus::kNormalReload);
        return;
    }
    double now = nowSeconds();
    if (m_lineChartView) {
        if (m_dDatePickerDate_ > 0 && m_pDatePicker_)
            m_pDatePicker_->setDate(zx::Date(m_dDatePickerDate_));
        m_lineChartView->setState(0);
        double t = now;
        // More than a second between the stored date and now means another day was asked for, and
        // its noon at the station is centred. Otherwise the present moment is.
        if (m_dDatePickerDate_ > 0 && std::fabs(m_dDatePickerDate_ - now) > 1)
            t = m_dDatePickerDate_ - m_iTimeZoneOffset_ + 43200;
        int32_t index = getCurrentIndexForDate(t);
        // An index of -1 leaves the chart where it is.
        if (index >= 0)
            m_lineChartView->centerAtIndex(uint32_t(index), 1);
        m_lineChartView->setSliderValue(0.5f);
        refreshHeaderDate();
        return;
    }
    if (m_pDetailsView_)
        m_pDetailsView_->reloadData(now, m_pTideItems_, m_pAstroItems_);
    if (m_pNowView_) {
        std::vector<float> levels;
        if (auto* line = largestLineData()) {
            levels.reserve(line->size());
            // The now view gets true levels, without the lift the chart needs, plus the date of
            // the first one to place them in time.
            for (float v : *line)
                levels.push_back(v - m_fadd / 100.0f);
        }
        double origin = m_pDateOfGraph_ ? m_pDateOfGraph_->timeIntervalSince1970() : 0;
        m_pNowView_->load(m_name, m_pTideItems_, levels, origin);
    }
}

// Cuts the callbacks but keeps the views. A full loadViewEx builds new ones with their delegates
// set.
void UILineChartViewController::viewDidDisappear(bool)
{
    if (m_lineChartView) {
        m_lineChartView->setDelegate(nullptr);
        m_lineChartView->setDelegateCustomScroll(nullptr);
        m_lineChartView->setDataSource(nullptr);
        if (auto* header = dynamic_cast<UIChartHeaderView*>(m_lineChartView->headerView()))
            header->setDelegate(nullptr);
        if (auto* strip = dynamic_cast<UITideCustomScrollView*>(m_lineChartView->footerView()))
            strip->setDelegatecustom(nullptr);
    }
    if (m_pDatePicker_)
        m_pDatePicker_->setDelegate(nullptr);
}

// Safe to repeat, as each block tests its pointer and then clears it. The chart's attached views
// and delegates are taken off before deinit, so nothing it does while being torn down calls back
// here.
void UILineChartViewController::unloadView()
{
    m_footerView.reset();
    if (m_lineChartView) {
        m_lineChartView->setHeaderView(nullptr);
        m_lineChartView->setFooterView(nullptr);
        m_lineChartView->setSliderView(nullptr);
        m_lineChartView->setLabelView(nullptr);
        m_lineChartView->setDelegate(nullptr);
        m_lineChartView->setDelegateCustomScroll(nullptr);
        m_lineChartView->setDataSource(nullptr);
        m_lineChartView->removeFromSuperview();
        m_lineChartView->deinit();
        m_lineChartView.reset();
    }
    if (m_pDetailsView_) {
        m_pDetailsView_->removeFromSuperview();
        m_pDetailsView_.reset();
    }
    if (m_pNowView_) {
        m_pNowView_->removeFromSuperview();
        m_pNowView_.reset();
    }
    if (m_pDatePicker_) {
        m_pDatePicker_->setDelegate(nullptr);
        m_pDatePicker_->removeFromSuperview();
        m_pDatePicker_->deinit();
        m_pDatePicker_.reset();
    }
}

void UILineChartViewController::syncContentOffset(UITideCustomScrollView& scrollView, zx::Point point)
{
    // Without a width per index the division below has no meaning, so scroll reports from a chart
    // without data are ignored.
    if (!m_lineChartView || m_lineChartView->getWidthPerIndex() <= 0)
        return;
    // The minute under the centre of the view. A width of 300, an offset of 600 and 0.25 per index
    // give (150 + 600) / 0.25 = 3000.
    double i = (scrollView.bounds().width() / 2 + point.x) / m_lineChartView->getWidthPerIndex();
    double start = m_pDateOfGraph_ ? m_pDateOfGraph_->timeIntervalSince1970() : 0;
    m_dDateVisible_ = UILineChartView::visibleDateForIndex(start, m_iTimeZoneOffset_, i);
    // An open picker is left alone, so scrolling doesn't replace the date being chosen. The update
    // must precede refreshHeaderDate, which takes its title from the picker.
    if (m_pDatePicker_ && m_pDatePicker_->isHidden())
        m_pDatePicker_->setDate(zx::Date(m_dDateVisible_));
    refreshHeaderDate();
    if (m_pDetailsView_)
        m_pDetailsView_->reloadData(m_dDateVisible_, m_pTideItems_, m_pAstroItems_);
}

void UILineChartViewController::refreshHeaderDate()
{
    if (!m_lineChartView || !m_pDatePicker_)
        return;
    auto* header = dynamic_cast<UIChartHeaderView*>(m_lineChartView->headerView());
    if (!header)
        return;
    double picked = m_pDatePicker_->date().timeIntervalSince1970();
    double now = nowSeconds();
    header->titleLabel().setText(UIChartHeaderView::titleForDate(picked, now, m_iTimeZoneOffset_));
    header->setNeedsLayout();
    // Within twelve hours either side of now the shown date counts as the present.
    bool hide = std::fabs(picked - now) <= 43200;
    if (header->titleNowIcon().isHidden() != hide)
        header->showNowButton(hide);
}

void UILineChartViewController::refreshFooterView()
{
    if (!m_footerView)
        return;
    zx::Locale locale = languageLocale::current();
    m_footerView->setM_blUseAMPMTime(!locale.uses24HourClock());
    // The formatter exists only to read the locale's morning and afternoon symbols; the zone has
    // no effect on them.
    zx::DateFormatter marks("a", zx::TimeZone::gmt(), locale);
    m_footerView->setMarks(marks.amSymbol(), marks.pmSymbol());
    if (!s_dayFormatter)
        s_dayFormatter.emplace(tideDateTexts::formatter("MMM\ndd", m_iTimeZoneOffset_));
    int32_t hours = int32_t(m_daysOfWeek.size() / 60);
    m_footerView->setSectionCount(hours);
    // The ruler's hours are the station's clock at the data's first value.
    if (!m_daysOfWeek.empty())
        m_footerView->setFirstHour(int(std::floor((m_daysOfWeek.front() + m_iTimeZoneOffset_) / 3600)) % 24);
    std::map<int32_t, std::string> labels;
    double previous = 0;
    // One label an hour, including the closing edge. With 1440 values k runs to 24, whose index
    // 1440 has no timestamp, so that label uses the previous hour plus 3600.
    for (int32_t k = 0; size_t(k) * 60 <= m_daysOfWeek.size(); ++k) {
        size_t index = size_t(k) * 60;
        double t = index < m_daysOfWeek.size() ? m_daysOfWeek[index] : previous + 3600;
        labels[k] = s_dayFormatter->stringFromDate(zx::Date(t));
        previous = t;
    }
    m_footerView->setM_mapLabelToIndex(std::move(labels));
}

// Zero when there is no picker, as in the compact layout.
double UILineChartViewController::getStartDate() const
{
    return m_pDatePicker_ ? m_pDatePicker_->date().timeIntervalSince1970() : 0;
}

zx::Rect UILineChartViewController::getRectForInteraction() const
{
    return m_lineChartView ? m_lineChartView->frame() : frame();
}

int32_t UILineChartViewController::getYear(std::optional<zx::Date> date)
{
    if (!date)
        return 0;
    return zx::Calendar::current().components(*date).year;
}

// Toggles the date panel. Tapping the header while it is open closes it as a cancel.
void UILineChartViewController::onHeaderTap(zx::GestureRecognizer*)
{
    // The application's graph opens no date panel; the widgets' does.
    if (cfgService::getWidgetType() == ewtApplication || !m_pDatePicker_)
        return;
    if (m_pDatePicker_->isHidden()) {
        m_pDatePicker_->showDateOnPicker(zx::Date(m_dDateVisible_));
        m_pDatePicker_->setHidden(false);
        // Remembered as the date onDateDismiss restores on cancel and compares with on selection,
        // so it must be taken before the user can change the picker.
        m_dDatePickerDate_ = m_pDatePicker_->date().timeIntervalSince1970();
        return;
    }
    onDateDismiss(*m_pDatePicker_, false);
}

void UILineChartViewController::onNowTap(zx::GestureRecognizer*)
{
    double now = nowSeconds();
    int32_t index = getCurrentIndexForDate(now);
    // Now lies outside the loaded days, so today is put through the same steps as a picked date,
    // which may request new data. The offset is added before finding midnight so that the day is
    // the station's: 20:00 GMT at +10 hours is already tomorrow.
    if (index == -1 && m_pDatePicker_) {
        double today = zx::Calendar::gmt().startOfDay(zx::Date(now + m_iTimeZoneOffset_)).timeIntervalSince1970();
        m_pDatePicker_->setDate(zx::Date(today));
        dateChanged(*m_pDatePicker_);
        onDateDismiss(*m_pDatePicker_, true);
    }
    // Looked up again, as the request above may have replaced the series in the meantime.
    index = getCurrentIndexForDate(now);
    if (index >= 0 && m_lineChartView) {
        m_lineChartView->centerAtIndex(uint32_t(index), 1);
        m_lineChartView->setSliderValue(0.5f);
    }
}

void UILineChartViewController::dateChanged(UITideDatePicker&)
{
    refreshHeaderDate();
}

// Closes the panel. A cancel restores the remembered date; a selection either requests data, when
// the date changed and lies outside the graph, or scrolls to it within the loaded series.
void UILineChartViewController::onDateDismiss(UITideDatePicker& picker, bool selected)
{
    picker.setHidden(true);
    if (!selected) {
        picker.setDate(zx::Date(m_dDatePickerDate_));
        refreshHeaderDate();
        picker.setHidden(true);
        return;
    }
    double picked = picker.date().timeIntervalSince1970();
    double begin = m_pDateOfGraph_ ? m_pDateOfGraph_->timeIntervalSince1970() : 0;
    double end = m_pDateEndOfGraph_ ? m_pDateEndOfGraph_->timeIntervalSince1970() : 0;
    bool outside = picked < begin || picked > end;
    if (picked != m_dDatePickerDate_ && outside && m_delegate) {
        // Returns without scrolling, since the loaded series doesn't hold the picked day.
        m_delegate->requestTideDataFor(getStartDate(), 0);
        return;
    }
    // Takes off the offset as viewWillAppear does, but without the twelve hours, so the picked
    // moment itself is centred and not noon.
    int32_t index = getCurrentIndexForDate(picked - m_iTimeZoneOffset_);
    if (index >= 0 && m_lineChartView)
        m_lineChartView->centerAtIndex(uint32_t(index), 0);
}
