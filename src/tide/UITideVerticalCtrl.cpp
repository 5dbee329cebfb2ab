/*
 * Lists the highest and lowest level of each day in a table that grows as it is scrolled.
 * setLocation reads the events from the parser, sorts them, widens the common extremes and groups
 * the events by station day. Scrolling near the end calls loadSegment, which asks myDataProvider
 * for rows, and these come back through appendRows. The loading flag keeps a second request from
 * starting meanwhile. Each cell gets the common extremes just before it is shown, and a tapped
 * cell reports its day through onTideGraph.
 */
#include "tide/UITideVerticalCtrl.h"

#include "tide/UITideTableViewCell.h"
#include "tide/UIViewBlink.h"

#include "feeds/tideParser.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"

#include "platform/base/Calendar.h"
#include "platform/base/Format.h"

#include <algorithm>

UITideVerticalCtrl::UITideVerticalCtrl(const zx::Rect& frame, bool updateViews)
    : zx::View(frame)
{
    initWithFrame(frame, updateViews);
}

UITideVerticalCtrl::~UITideVerticalCtrl()
{
    // The table was given plain pointers to this view; they are cleared in case something else
    // keeps the table alive longer.
    if (m_pTable) {
        m_pTable->setDelegate(nullptr);
        m_pTable->setDataSource(nullptr);
    }
}

void UITideVerticalCtrl::initWithFrame(const zx::Rect& frame, bool updateViews)
{
    // With updateViews true the parts are only placed again, so they must already have been made.
    if (!updateViews)
        createParts();
    layoutParts(frame);
}

std::string UITideVerticalCtrl::titleText(int32_t sizeUnits, bool pad)
{
    std::string unit = sizeUnits == esuInches ? "ft" : "m";
    return zx::format(pad ? "Highest and lowest daily water level (%@)" : "Daily levels (%@)", unit);
}

void UITideVerticalCtrl::createParts()
{
    setBackgroundColor(zx::Color::clear());
    m_pArr.clear();
    m_pTable = zx::TableView::create(zx::Rect());
    m_pTable->setBackgroundColor(zx::Color::clear());
    m_pTable->setDelegate(this);
    m_pTable->setDataSource(this);
    m_pTable->setSeparatorStyle(zx::TableViewCellSeparatorStyle::None);
    m_pTable->setRowHeight(cfgService::scaleX(25));
    m_pfooter = myFooter::create(zx::Rect());
    m_pfooter->show(false);
    addSubview(m_pTable);
    addSubview(m_pfooter);
    m_dMaxValue_ = kNotSet;
    // Starting at the largest value lets the first level loaded become the minimum.
    m_dMinValue_ = kLargest;
    auto header = [this](const std::string& text, const zx::Color& background, const zx::Font& font) {
        auto label = zx::Label::create(zx::Rect());
        label->setText(text);
        label->setTextAlignment(zx::TextAlignment::Center);
        label->setTextColor(zx::Color::white());
        label->setBackgroundColor(background);
        label->setFont(font);
        addSubview(label);
        return label;
    };
    bool pad = cfgService::isIPad();
    m_pLeft = header("Low", zx::Color::fromRGB8(51, 62, 95), cfgScreen::defaultFontOfSize(15, 10));
    m_pRight = header("High", zx::Color::fromRGB8(39, 170, 225), cfgScreen::defaultFontOfSize(15, 10));
    m_pCenter = header(titleText(cfgService::sharedCfgService()->getSizeUnits(), pad), zx::Color::clear(),
        cfgScreen::defaultFontOfSize(16, 10));
    m_pCenter->setAdjustsFontSizeToFitWidth(true);
    m_pCenter->setMinimumScaleFactor(0.5);
    m_pLeftImage = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("tidedown")));
    m_pRightImage = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("tideup")));
    // Added after the headings, so the arrows lie over their coloured backgrounds.
    addSubview(m_pLeftImage);
    addSubview(m_pRightImage);
}

void UITideVerticalCtrl::layoutParts(const zx::Rect& f)
{
    zx::Rect b = bounds();
    m_pfooter->setFrame(zx::Rect(f.minX(), f.height() - 40, f.width(), 40));
    // Starts 35 points down, which leaves 5 points below the 30-point headings.
    m_pTable->setFrame(zx::Rect(b.minX(), b.minY() + 35, b.width(), f.height() - b.minY() - 35));
    m_pLeft->setFrame(zx::Rect(7, b.minY(), 90, 30));
    // The heading ends 2 points before the right edge: at a width of 320 it runs from 228 to 318.
    m_pRight->setFrame(zx::Rect(b.width() - 92, b.minY(), 90, 30));
    m_pCenter->setFrame(zx::Rect(b.width() / 2 - 170, b.minY(), 340, 30));
    m_pLeftImage->setFrame(zx::Rect(7, b.minY() + 5, 22, 22));
    m_pRightImage->setFrame(zx::Rect(b.width() - 87, b.minY() + 5, 22, 22));
}

void UITideVerticalCtrl::layoutSubviews()
{
    // Passing true matters: false would create the table and headings again at each layout.
    initWithFrame(frame(), true);
    zx::View::layoutSubviews();
}

void UITideVerticalCtrl::setLocation(const Text& location, const Text& name, tideParser* parser, double date)
{
    m_location = location;
    m_name = name;
    m_pDateOfGraph.reset();
    m_iNowIndex = m_iCurrentIndex = -1;
    // A date of 0 stands for no date given; the parser then gets none, and the picker date becomes
    // the present time.
    initTideData(date == 0 ? std::nullopt : std::optional(zx::Date(date)), parser);
}

// Marks the groups in m_iNextIndex: -1 is the first event of a day with more than one, -2 a day's
// single event, and 0 or more the index of the day's first event. Days A A A B C C give -1, 0, 0,
// -2, -1, 4. The items must be in time order, as a group ends at the first event of another day.
void UITideVerticalCtrl::groupByDay(std::vector<sTideItem>& items, int32_t timeZoneOffset)
{
    for (size_t k = 0; k < items.size(); ++k) {
        items[k].setM_iIndex(int32_t(k));
        items[k].setM_iNextIndex(-1);
    }
    // Whole dates in the station's zone: events a month apart on the same day
    // of the month are different days.
    zx::Calendar station(zx::TimeZone::fixed(timeZoneOffset));
    auto dayOf = [&station](const sTideItem& item) {
        auto c = station.components(zx::Date(item.m_dDate()));
        return std::tuple(c.year, c.month, c.day);
    };
    for (size_t i = 0; i < items.size(); ++i) {
        // Already attached to an earlier event of its day.
        if (items[i].m_iNextIndex() >= 0)
            continue;
        auto day = dayOf(items[i]);
        size_t j = i + 1;
        for (; j < items.size() && dayOf(items[j]) == day; ++j)
            items[j].setM_iNextIndex(items[i].m_iIndex());
        // Nothing followed on the same day. The -2 keeps this event out of getTideGroupCount and
        // getTideGroup, which look for -1.
        if (j == i + 1)
            items[i].setM_iNextIndex(-2);
    }
}

void UITideVerticalCtrl::initTideData(std::optional<zx::Date> date, tideParser* parser)
{
    // Stands in when the caller has no parser and lives only for this call, so whatever is needed
    // later is copied into members.
    tideParser own;
    if (!parser)
        parser = &own;
    double begin = 0, end = 0;
    int32_t minutes = 1;
    auto data = parser->getData(m_location.value_or(""), date, 12, &begin, &end, &minutes);
    if (data.empty())
        return;
    m_iTimeZoneOffset_ = parser->getTimeZoneOffset();
    m_dBaseMinDate = parser->m_dBaseStart();
    m_dBaseMaxDate = parser->m_dBaseEnd();
    // begin and end are in the station's wall clock; subtracting the offset gives UTC. With -18000
    // this adds five hours.
    m_pDateOfGraph = zx::Date(begin - m_iTimeZoneOffset_);
    m_pDateEndOfGraph = zx::Date(end - m_iTimeZoneOffset_);
    // A copy, so sorting and marking leave the parser's own list alone.
    auto items = parser->getTides();
    // groupByDay and getStartDate both rely on time order; events with equal times keep the order
    // they came in.
    std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.m_dDate() < b.m_dDate(); });
    for (auto& item : items) {
        m_dMaxValue_ = std::max(m_dMaxValue_, float(item.m_dValue()));
        m_dMinValue_ = std::min(m_dMinValue_, float(item.m_dValue()));
    }
    groupByDay(items, m_iTimeZoneOffset_);
    m_pTideItems_ = std::move(items);
    m_dDatePickerDate_ = date ? date->timeIntervalSince1970() : zx::Date::now().timeIntervalSince1970();
}

void UITideVerticalCtrl::viewWillAppear(bool)
{
    if (m_pArr.empty())
        loadView();
}

void UITideVerticalCtrl::setLoadingState(bool loading)
{
    m_blLoading_ = loading;
    m_pfooter->show(loading);
}

void UITideVerticalCtrl::loadSegment(int32_t segment, int32_t size)
{
    if (m_blLoading_)
        return;
    setLoadingState(true);
    // Needs the view to be owned by a shared_ptr, so this cannot be called from the constructor.
    auto self = std::static_pointer_cast<UITideVerticalCtrl>(shared_from_this());
    myDataProvider provider(self);
    // The callback holds the view weakly: if the rows arrive after the view is gone, they are
    // dropped.
    std::weak_ptr<UITideVerticalCtrl> weak = self;
    provider.requestData(segment, size, [weak](std::vector<myItem> rows) {
        if (auto table = weak.lock())
            table->appendRows(std::move(rows));
    });
}

// The loading flag is cleared last, so a scroll report caused by a reload starts no further
// request. It is cleared for an empty answer too, and the footer disappears with it.
void UITideVerticalCtrl::appendRows(std::vector<myItem> rows)
{
    for (auto& row : rows) {
        m_pArr.push_back(std::move(row));
        m_pTable->reloadData();
    }
    setLoadingState(false);
}

int32_t UITideVerticalCtrl::getTideGroupCount() const
{
    return int32_t(std::count_if(
        m_pTideItems_.begin(), m_pTideItems_.end(), [](const sTideItem& item) { return item.m_iNextIndex() == -1; }));
}

// Counts down only at first events of groups, so n is a zero-based group number; a negative or too
// large n gives null. The pointer goes into m_pTideItems_ and is no longer valid once new data
// replaces that list.
const sTideItem* UITideVerticalCtrl::getTideGroup(int32_t n) const
{
    for (auto& item : m_pTideItems_) {
        if (item.m_iNextIndex() == -1 && n-- == 0)
            return &item;
    }
    return nullptr;
}

// Builds the row of one day from the first event and those that point at its index. First event
// 0.4 with followers 1.6 and 0.2 gives lowest 0.2 and highest 1.6. Without a first event both
// levels stay at kNotSet.
myItem UITideVerticalCtrl::loadItem(const std::vector<sTideItem>& items, const sTideItem* head)
{
    myItem row;
    row.m_minlevel = row.m_maxlevel = kNotSet;
    if (!head)
        return row;
    float lowest = kLargest, highest = kNotSet;
    for (auto& item : items) {
        if (item.m_iNextIndex() != head->m_iIndex())
            continue;
        lowest = std::min(lowest, float(item.m_dValue()));
        highest = std::max(highest, float(item.m_dValue()));
        // Ends as the time of the day's last event, from which getMaxDateInLoadedData tells how
        // far the rows reach.
        row.m_dDate = std::max(row.m_dDate, item.m_dDate());
    }
    row.m_dDateGroup = head->m_dDate();
    row.m_iTimeZoneOffset = head->m_timezoneoffset();
    // The loop passes over the first event, whose own mark is -1, so its level is brought in here.
    row.m_maxlevel = std::max(highest, float(head->m_dValue()));
    row.m_minlevel = std::min(lowest, float(head->m_dValue()));
    return row;
}

double UITideVerticalCtrl::getMaxDateInLoadedData() const
{
    double latest = 0;
    for (auto& row : m_pArr)
        latest = std::max(latest, row.m_dDate);
    return latest;
}

double UITideVerticalCtrl::getStartDate() const
{
    if (m_pTideItems_.empty())
        return zx::Date::now().timeIntervalSince1970();
    // The items are in time order, so this is the time of the last event loaded.
    return m_pTideItems_.back().m_dDate();
}

myDataProvider::Snapshot UITideVerticalCtrl::snapshot() const
{
    myDataProvider::Snapshot copy;
    // Copied, so that a later load does not change the events the provider is working through.
    copy.items = m_pTideItems_;
    copy.baseMaxDate = m_dBaseMaxDate;
    copy.maxLoaded = getMaxDateInLoadedData();
    copy.delegate = m_delegate;
    return copy;
}

void UITideVerticalCtrl::onTideGraph(double date)
{
    if (m_delegate)
        m_delegate->selectedDate(date, this);
}

int UITideVerticalCtrl::numberOfRowsInSection(zx::TableView&, int)
{
    return int(m_pArr.size());
}

std::shared_ptr<zx::TableViewCell> UITideVerticalCtrl::cellForRowAtIndexPath(
    zx::TableView& table, const zx::IndexPath& path)
{
    auto reused = table.dequeueReusableCellWithIdentifier(UITideTableViewCell::kReuseIdentifier);
    auto cell = std::dynamic_pointer_cast<UITideTableViewCell>(reused);
    // Reached when there is no cell to reuse or it is of another class; the cast gives null in
    // both cases.
    if (!cell)
        cell = UITideTableViewCell::create(zx::TableViewCellStyle::Subtitle, UITideTableViewCell::kReuseIdentifier);
    if (path.row < 0 || size_t(path.row) >= m_pArr.size())
        return cell;
    myItem& row = m_pArr[size_t(path.row)];
    // Written when the row is shown and not when it is loaded, so rows fetched earlier use the
    // present scale as well.
    row.m_allmaxlevel = m_dMaxValue_;
    row.m_allminlevel = m_dMinValue_;
    cell->setDelegate(this);
    cell->loadItem(row);
    return cell;
}

void UITideVerticalCtrl::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& path)
{
    // Null, for instance, for a row that has no cell on screen; then there is nothing to blink.
    auto* cell = dynamic_cast<UITideTableViewCell*>(table.cellForRowAtIndexPath(path));
    if (!cell)
        return;
    cell->applySelectionColours();
    std::weak_ptr<zx::View> weak = cell->shared_from_this();
    // The graph is opened from the callback of the blink. The cell is held weakly, as it may be
    // gone by then.
    UIViewBlink::blinkWithDuration(*cell, 0.25, 0.0625, [weak] {
        if (auto view = weak.lock())
            static_cast<UITideTableViewCell*>(view.get())->selectGraph();
    });
}

void UITideVerticalCtrl::scrollViewDidScroll(zx::ScrollView& scroll)
{
    if (&scroll != m_pTable.get())
        return;
    // The left side is the height still hidden below the visible part: content 1000, view 400 and
    // offset 565 leave 35, so more rows are fetched. Content shorter than the view gives a
    // negative value and also loads. The number of rows so far is where the next segment starts.
    if (scroll.contentSize().height - scroll.bounds().height() - scroll.contentOffset().y <= 40)
        loadSegment(int32_t(m_pArr.size()), 10);
}
