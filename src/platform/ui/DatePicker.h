#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/PickerView.h"

#include "platform/base/Calendar.h"
#include "platform/base/Date.h"
#include "platform/base/Locale.h"

namespace zx {

class ViewClassRegistry;

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// Wheels for a date, a time of day, both, or a count-down duration. Turning
// a wheel changes the date (kept within the minimum and maximum, the wheels
// turning back when the user goes past them) and sends value-changed.
class DatePicker : public Control, private PickerViewDataSource, private PickerViewDelegate {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit DatePicker(const Rect& frame = {});
    static std::shared_ptr<DatePicker> create(const Rect& frame = {}) { return std::make_shared<DatePicker>(frame); }

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode);
    Date date() const { return m_date; }
    void setDate(Date date, bool animated = false);
    std::optional<Date> minimumDate() const { return m_minimum; }
    void setMinimumDate(std::optional<Date> date);
    std::optional<Date> maximumDate() const { return m_maximum; }
    void setMaximumDate(std::optional<Date> date);
    int minuteInterval() const { return m_minuteInterval; }
    void setMinuteInterval(int minutes);
    // Seconds, for the count-down mode.
    double countDownDuration() const { return m_countDown; }
    void setCountDownDuration(double seconds);
    const Calendar& calendar() const { return m_calendar; }
    void setCalendar(Calendar calendar);
    // The month and weekday names of the wheels are this locale's.
    const Locale& locale() const { return m_locale; }
    void setLocale(Locale locale);

    PickerView* pickerView() const { return m_picker.get(); }
    Size sizeThatFits(Size size) const override { return Size(size.width > 0 ? size.width : 320, 216); }

protected:
    void layoutSubviews() override;

private:
    enum class Column { Month, Day, Year, DayOfYear, Hour, Minute };

    int numberOfComponentsInPickerView(PickerView&) override;
    int numberOfRowsInComponent(PickerView&, int component) override;
    std::optional<std::string> titleForRow(PickerView&, int row, int component) override;
    double widthForComponent(PickerView&, int component) override;
    void didSelectRow(PickerView&, int row, int component) override;

    std::vector<Column> columns() const;
    int rowFor(Column column, Date date) const;
    Date clamp(Date date) const;
    Date dateFromWheels() const;
    void showDate(bool animated);
    Date dayZero() const;

    std::shared_ptr<PickerView> m_picker;
    DatePickerMode m_mode { DatePickerMode::DateAndTime };
    Date m_date { Date::now() };
    std::optional<Date> m_minimum;
    std::optional<Date> m_maximum;
    int m_minuteInterval { 1 };
    double m_countDown { 0 };
    Calendar m_calendar { Calendar::current() };
    Locale m_locale { Locale::current() };
    Date m_anchor { Date::now() };
};

}
