/*
 * Turns a wheel of numbered rows into dates and back: row 0 is the earliest presented date, and
 * each further row adds 86400 seconds. The constructors only store the range; commonInit builds
 * the wheel and must run once a shared pointer owns the panel. A tap inside the selection band
 * goes through pickerViewOnSelectRow, which sets m_date, and then on to the delegate. Day limits
 * are cut in GMT, and the station's offset serves only to decide which row is today.
 */
#include "tide/UITideDatePicker.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"

#include "settings/cfgService.h"

#include "platform/base/Calendar.h"
#include "platform/ui/Label.h"
#include "settings/ewtWidgetType.h"
#include "settings/screen/cfgScreen.h"

#include <cmath>

namespace {

constexpr double kDay = 86400;

// Rounds down to a multiple of 86400, so a time before 1970 also goes to the start of its own day:
// -1 becomes -86400, not 0.
zx::Date midnightGMT(zx::Date date)
{
    return zx::Date(std::floor(date.timeIntervalSince1970() / kDay) * kDay);
}

}

UITideDatePicker::UITideDatePicker(const zx::Rect& frame, std::optional<zx::Date> maxDate,
    std::optional<zx::Date> minDate, int32_t timezoneOffset, bool showValidDatesOnly)
    : zx::Control(frame)
{
    zx::Date now = zx::Date::now();
    if (!minDate || minDate->timeIntervalSince1970() < 100)
        minDate = now.addingTimeInterval(-2592000);
    if (!maxDate || maxDate->timeIntervalSince1970() < 100)
        maxDate = now.addingTimeInterval(15552000);
    m_minDate = *minDate;
    m_maxDate = *maxDate;
    m_showOnlyValidDates = showValidDatesOnly;
    m_iTimeZoneOffset_ = timezoneOffset;
}

UITideDatePicker::UITideDatePicker(const zx::Rect& frame)
    : zx::Control(frame)
    , m_minDate(0)
{ }

UITideDatePicker::~UITideDatePicker()
{
    deinit();
    if (m_ptapGesture) {
        m_ptapGesture->setDelegate(nullptr);
        m_ptapGesture->removeAllTargets();
    }
    if (m_picker)
        m_picker->removeFromSuperview();
}

zx::Size UITideDatePicker::defaultSize()
{
    return zx::Size(cfgService::scaleX(200), cfgService::scaleX(150));
}

void UITideDatePicker::commonInit()
{
    setBackgroundColor(zx::Color::darkGray());
    // In the application the panel stops here: m_picker stays null and initDate never runs, so the
    // other methods test m_picker before using it.
    if (cfgService::getWidgetType() == ewtApplication)
        return;

    zx::Size size = defaultSize();
    zx::Rect b = bounds();
    m_picker = zx::PickerView::create(
        zx::Rect(b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height));
    m_picker->setDataSource(this);
    m_picker->setDelegate(this);
    // Must precede showDateOnPicker, which shows the m_date worked out here; the row count that
    // the wheel asks for is also set here.
    initDate();
    showDateOnPicker(m_date);
    addSubview(m_picker);

    float s10 = cfgService::scaleX(10), s20 = cfgService::scaleX(20);
    // Centres the button on the top-right corner, half outside the panel: for a 200 by 150 panel
    // at scale 1 the frame is (190, -10, 20, 20).
    zx::Rect closeFrame(b.maxX() - s10, b.minY() - s10, s20, s20);
    m_closeButton = zx::Button::create(zx::ButtonType::Custom, closeFrame);
    m_closeButton->setShowsTouchWhenHighlighted(true);
    // The handlers hold a weak pointer because the panel owns the button and the recogniser; a
    // strong one would make a cycle and the panel would never be freed.
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_closeButton->addTarget(
        this,
        [weak](zx::Control&, zx::ControlEvents) {
            if (auto self = std::static_pointer_cast<UITideDatePicker>(weak.lock()))
                self->dismissView();
        },
        zx::ControlEventTouchUpInside);
    addSubview(m_closeButton);
    m_closeImage = zx::ImageView::create(closeFrame);
    m_closeImage->setImage(cfgScreen::imageNamedForDevice(std::string("tideclose")));
    // The image lies over the button with the same frame, so it must let touches through to it.
    m_closeImage->setUserInteractionEnabled(false);
    addSubview(m_closeImage);

    m_ptapGesture = zx::TapGestureRecognizer::create([weak](zx::GestureRecognizer& recognizer) {
        auto self = std::static_pointer_cast<UITideDatePicker>(weak.lock());
        if (self && recognizer.state() == zx::GestureRecognizerState::Ended)
            self->pickerViewTapGestureRecognized(recognizer.locationInView(self.get()));
    });
    // The wheel keeps turning under the tap recogniser.
    m_ptapGesture->setCancelsTouchesInView(false);
    m_picker->addGestureRecognizer(m_ptapGesture);
}

void UITideDatePicker::initDate()
{
    m_nDays = 32767;
    if (m_showOnlyValidDates) {
        // A minimum after the maximum leaves no valid day: the wheel is empty.
        double days = std::floor((m_maxDate.timeIntervalSince1970() - m_minDate.timeIntervalSince1970()) / kDay);
        // The added one counts both end days: 1 to 9 March are 8 days apart and give 9 rows.
        m_nDays = int32_t(std::max(0.0, days + 1));
    }
    double start = zx::Date::now().timeIntervalSince1970();
    // The present is moved into the range; with the maximum applied last, it wins if the two
    // bounds are crossed.
    start = std::max(start, m_minDate.timeIntervalSince1970());
    start = std::min(start, m_maxDate.timeIntervalSince1970());
    double earliest = earliestPresentedDate().timeIntervalSince1970();
    // Drops the seconds by counting whole minutes from the earliest date, so with a minimum of 1
    // March 00:00 a present of 10:17:45 becomes 10:17:00.
    m_date = zx::Date(earliest + std::floor((start - earliest) / 60) * 60);
}

void UITideDatePicker::showDateOnPicker(std::optional<zx::Date> date)
{
    // A missing or out-of-range date leaves both m_date and the wheel as they were.
    if (!date || date->timeIntervalSince1970() < m_minDate.timeIntervalSince1970()
        || date->timeIntervalSince1970() > m_maxDate.timeIntervalSince1970())
        return;
    m_date = *date;
    // Counting from the first day's midnight gives all hours of a day the same row. With a minimum
    // of 1 March 10:00, 7 March 06:00 is 6.25 days on, row 6; counted from 10:00 it would be row
    // 5.
    double first = midnightGMT(earliestPresentedDate()).timeIntervalSince1970();
    double row = std::floor((date->timeIntervalSince1970() - first) / kDay);
    if (row > 99999 || !m_picker)
        return;
    m_picker->selectRow(int(row), 0, true);
}

bool UITideDatePicker::rowIsToday(int row) const
{
    // Adding the offset before cutting to midnight gives the station's day: 5 March 10:17 GMT with
    // an offset of 14 hours is 00:17 on 6 March.
    zx::Date today = midnightGMT(zx::Date::now().addingTimeInterval(m_iTimeZoneOffset_));
    return midnightGMT(rowDate(row)) == today;
}

std::string UITideDatePicker::rowText(int row) const
{
    if (rowIsToday(row))
        return CTessalyLanguage::sharedLanguage()->translateFrom("Today");
    if (!m_s_formatter)
        m_s_formatter.emplace("EEE, MMM d", zx::TimeZone::gmt(), languageLocale::current());
    return m_s_formatter->stringFromDate(rowDate(row));
}

double UITideDatePicker::widthForComponent(zx::PickerView&, int)
{
    return cfgService::scaleX(150);
}

std::shared_ptr<zx::View> UITideDatePicker::viewForRow(
    zx::PickerView&, int row, int, std::shared_ptr<zx::View> reusingView)
{
    // A reused label may come from another row, so its text and colour are both set again below.
    auto label = std::dynamic_pointer_cast<zx::Label>(reusingView);
    if (!label)
        label = zx::Label::create();
    label->setFont(cfgScreen::defaultFontOfSize(25, 18));
    label->setBackgroundColor(zx::Color::clear());
    label->setTextAlignment(zx::TextAlignment::Center);
    label->setText(rowText(row));
    label->setTextColor(rowIsToday(row) ? zx::Color(1.0, 208 / 255.0, 70 / 255.0) : zx::Color::white());
    return label;
}

zx::Rect UITideDatePicker::selectionBand() const
{
    if (!m_picker)
        return zx::Rect();
    zx::Rect wheel = m_picker->frame();
    // Takes 42.5% off the top and the bottom, which leaves the middle 15%: 22.5 points of a 150
    // point wheel.
    return wheel.insetBy(0, wheel.height() * 0.85 * 0.5);
}

void UITideDatePicker::pickerViewTapGestureRecognized(zx::Point point)
{
    if (!m_picker || !selectionBand().contains(point))
        return;
    // The date is settled and dateChanged sent before the dismissal, so the delegate can already
    // read the chosen day when told to close.
    pickerViewOnSelectRow();
    if (m_delegate)
        m_delegate->onDateDismiss(*this, true);
}

void UITideDatePicker::pickerViewOnSelectRow()
{
    if (!m_picker)
        return;
    // A negative row, meaning no selection, is taken as row 0.
    int row = std::max(0, m_picker->selectedRowInComponent(0));
    m_date = midnightGMT(rowDate(row));
    // A row's midnight can lie before a minimum that has an hour: with 1 March 10:00, row 0 gives
    // 00:00 and m_date is put back to 10:00.
    if (m_date.timeIntervalSince1970() < m_minDate.timeIntervalSince1970())
        showDateOnPicker(m_minDate);
    else if (m_date.timeIntervalSince1970() > m_maxDate.timeIntervalSince1970())
        showDateOnPicker(m_maxDate);
    if (m_delegate)
        m_delegate->dateChanged(*this);
}

void UITideDatePicker::dismissView()
{
    if (m_delegate)
        m_delegate->onDateDismiss(*this, false);
}

void UITideDatePicker::deinit()
{
    // The destructor calls this again after the owner has; a second call merely clears the same
    // two pointers.
    if (!m_picker)
        return;
    m_picker->setDataSource(nullptr);
    m_picker->setDelegate(nullptr);
}
