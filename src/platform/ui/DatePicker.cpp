#include "platform/ui/DatePicker.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/base/DateFormatter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace zx {

namespace {

    constexpr int firstYear = 1900;
    constexpr int yearCount = 301;
    constexpr int dayRange = 1000; // days either side of the anchor in the date-and-time wheel

    bool isLeap(int year)
    {
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    }

    int daysInMonth(int year, int month)
    {
        static constexpr std::array<int, 12> days { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        return month == 2 && isLeap(year) ? 29 : days[size_t(month - 1)];
    }

    std::string twoDigits(int n)
    {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%02d", n);
        return buffer;
    }

}

DatePicker::DatePicker(const Rect& frame)
    : Control(frame.isEmpty() ? Rect(frame.origin, Size(320, 216)) : frame)
    , m_picker(PickerView::create(Rect(Point(), bounds().size)))
{
    m_picker->setDataSource(this);
    m_picker->setDelegate(this);
    addSubview(m_picker);
    showDate(false);
}

std::vector<DatePicker::Column> DatePicker::columns() const
{
    switch (m_mode) {
    case DatePickerMode::Date:
        return { Column::Month, Column::Day, Column::Year };
    case DatePickerMode::Time:
    case DatePickerMode::CountDownTimer:
        return { Column::Hour, Column::Minute };
    case DatePickerMode::DateAndTime:
        return { Column::DayOfYear, Column::Hour, Column::Minute };
    }
    return {};
}

void DatePicker::setDatePickerMode(DatePickerMode mode)
{
    m_mode = mode;
    m_picker->reloadAllComponents();
    showDate(false);
}

void DatePicker::setDate(Date date, bool animated)
{
    m_date = clamp(date);
    showDate(animated);
}

void DatePicker::setMinimumDate(std::optional<Date> date)
{
    m_minimum = date;
    setDate(m_date);
}

void DatePicker::setMaximumDate(std::optional<Date> date)
{
    m_maximum = date;
    setDate(m_date);
}

void DatePicker::setMinuteInterval(int minutes)
{
    if (minutes < 1 || minutes > 30 || 60 % minutes != 0)
        return;
    m_minuteInterval = minutes;
    m_picker->reloadAllComponents();
    showDate(false);
}

void DatePicker::setCountDownDuration(double seconds)
{
    m_countDown = std::clamp(seconds, 0.0, 23 * 3600.0 + 59 * 60);
    showDate(false);
}

void DatePicker::setCalendar(Calendar calendar)
{
    m_calendar = std::move(calendar);
    showDate(false);
}

void DatePicker::setLocale(Locale locale)
{
    m_locale = std::move(locale);
    showDate(false);
}

Date DatePicker::clamp(Date date) const
{
    if (m_minimum && date < *m_minimum)
        return *m_minimum;
    if (m_maximum && date > *m_maximum)
        return *m_maximum;
    return date;
}

Date DatePicker::dayZero() const
{
    return m_calendar.startOfDay(m_anchor).addingTimeInterval(-dayRange * 86400.0);
}

int DatePicker::rowFor(Column column, Date date) const
{
    DateComponents c = m_calendar.components(date);
    if (m_mode == DatePickerMode::CountDownTimer) {
        c.hour = int(m_countDown / 3600);
        c.minute = int(std::fmod(m_countDown, 3600) / 60);
    }
    switch (column) {
    case Column::Month:
        return c.month - 1;
    case Column::Day:
        return c.day - 1;
    case Column::Year:
        return c.year - firstYear;
    case Column::DayOfYear:
        return int(std::lround(m_calendar.startOfDay(date).timeIntervalSinceDate(dayZero()) / 86400.0));
    case Column::Hour:
        return c.hour;
    case Column::Minute:
        return c.minute / m_minuteInterval;
    }
    return 0;
}

void DatePicker::showDate(bool animated)
{
    auto cols = columns();
    for (size_t i = 0; i < cols.size(); ++i)
        m_picker->selectRow(rowFor(cols[i], m_date), int(i), animated);
}

int DatePicker::numberOfComponentsInPickerView(PickerView&)
{
    return int(columns().size());
}

int DatePicker::numberOfRowsInComponent(PickerView&, int component)
{
    auto cols = columns();
    if (component < 0 || component >= int(cols.size()))
        return 0;
    switch (cols[size_t(component)]) {
    case Column::Month:
        return 12;
    case Column::Day:
        return 31;
    case Column::Year:
        return yearCount;
    case Column::DayOfYear:
        return 2 * dayRange + 1;
    case Column::Hour:
        return 24;
    case Column::Minute:
        return 60 / m_minuteInterval;
    }
    return 0;
}

std::optional<std::string> DatePicker::titleForRow(PickerView&, int row, int component)
{
    auto cols = columns();
    if (component < 0 || component >= int(cols.size()))
        return std::nullopt;
    switch (cols[size_t(component)]) {
    case Column::Month:
        return DateFormatter("LLLL", TimeZone::gmt(), m_locale).stringFromDate(Calendar::gmt().date(2001, row + 1, 1));
    case Column::Day:
        return std::to_string(row + 1);
    case Column::Year:
        return std::to_string(firstYear + row);
    case Column::DayOfYear: {
        Date day = dayZero().addingTimeInterval(row * 86400.0 + 43200);
        if (m_calendar.isDateInSameDay(day, Date::now()))
            return std::string("Today");
        return DateFormatter("EEE MMM d", m_calendar.timeZone(), m_locale).stringFromDate(day);
    }
    case Column::Hour:
        return m_mode == DatePickerMode::CountDownTimer ? std::to_string(row) + " hours" : twoDigits(row);
    case Column::Minute:
        return m_mode == DatePickerMode::CountDownTimer ? std::to_string(row * m_minuteInterval) + " min"
                                                        : twoDigits(row * m_minuteInterval);
    }
    return std::nullopt;
}

double DatePicker::widthForComponent(PickerView&, int component)
{
    auto cols = columns();
    if (component < 0 || component >= int(cols.size()))
        return -1;
    switch (cols[size_t(component)]) {
    case Column::Month:
        return 140;
    case Column::DayOfYear:
        return 150;
    default:
        return 70;
    }
}

Date DatePicker::dateFromWheels() const
{
    auto cols = columns();
    DateComponents c = m_calendar.components(m_date);
    c.second = 0;
    c.nanosecond = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        int row = m_picker->selectedRowInComponent(int(i));
        switch (cols[i]) {
        case Column::Month:
            c.month = row + 1;
            break;
        case Column::Day:
            c.day = row + 1;
            break;
        case Column::Year:
            c.year = firstYear + row;
            break;
        case Column::DayOfYear: {
            DateComponents d = m_calendar.components(dayZero().addingTimeInterval(row * 86400.0 + 43200));
            c.year = d.year;
            c.month = d.month;
            c.day = d.day;
            break;
        }
        case Column::Hour:
            c.hour = row;
            break;
        case Column::Minute:
            c.minute = row * m_minuteInterval;
            break;
        }
    }
    // The 31st of a shorter month is its last day.
    c.day = std::min(c.day, daysInMonth(c.year, c.month));
    return m_calendar.date(c);
}

void DatePicker::didSelectRow(PickerView&, int, int)
{
    auto keep = shared_from_this();
    if (m_mode == DatePickerMode::CountDownTimer) {
        m_countDown = m_picker->selectedRowInComponent(0) * 3600.0
            + m_picker->selectedRowInComponent(1) * m_minuteInterval * 60.0;
        sendActionsForControlEvents(ControlEventValueChanged);
        return;
    }
    Date wanted = dateFromWheels();
    Date kept = clamp(wanted);
    m_date = kept;
    // Wheels past the limits, or on a day the month lacks, turn back to the date kept.
    if (kept != wanted || m_mode == DatePickerMode::Date)
        showDate(true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void DatePicker::layoutSubviews()
{
    m_picker->setFrame(Rect(Point(), bounds().size));
}

}

namespace zx {

namespace layout {

    namespace {

        SetterTable<DatePicker> datePickerSetters()
        {
            static const std::map<std::string, DatePickerMode> modes {
                { "time", DatePickerMode::Time },
                { "date", DatePickerMode::Date },
                { "dateAndTime", DatePickerMode::DateAndTime },
                { "countDownTimer", DatePickerMode::CountDownTimer },
            };
            return {
                { "datePickerMode",
                    [](DatePicker& v, const json& x) {
                        return named(x, modes, [&](auto m) { v.setDatePickerMode(m); });
                    } },
                { "minuteInterval",
                    [](DatePicker& v, const json& x) { return integer(x, [&](int n) { v.setMinuteInterval(n); }); } },
                { "countDownDuration",
                    [](DatePicker& v, const json& x) {
                        return number(x, [&](double d) { v.setCountDownDuration(d); });
                    } },
                // Dates as seconds since 1970.
                { "date",
                    [](DatePicker& v, const json& x) { return number(x, [&](double d) { v.setDate(Date(d)); }); } },
                { "minimumDate",
                    [](DatePicker& v, const json& x) {
                        return number(x, [&](double d) { v.setMinimumDate(Date(d)); });
                    } },
                { "maximumDate",
                    [](DatePicker& v, const json& x) {
                        return number(x, [&](double d) { v.setMaximumDate(Date(d)); });
                    } },
            };
        }

    } // namespace

} // namespace layout

void DatePicker::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<DatePicker>(
        "DatePicker", table<DatePicker>(datePickerSetters()), controlAction(ControlEventValueChanged), "Control");
}

} // namespace zx
