#pragma once

#include "tide/UITideDatePickerDelegate.h"

#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PickerView.h"
#include "platform/views/TapGestureRecognizer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A small dark panel with one wheel of days, a close button on its top-right
// corner and a tap band across the wheel's selection. A tap on the band
// chooses the day under it (its midnight, GMT, kept inside the valid range)
// and reports it to the delegate; turning the wheel alone reports nothing.
// Only the widgets build the wheel; in the application the panel is a plain
// dark view that is never shown.
class UITideDatePicker : public zx::Control, private zx::PickerViewDataSource, private zx::PickerViewDelegate {
public:
    // Dates before 100 s after 1970 take the defaults: 30 days ago and 180 days ahead.
    UITideDatePicker(const zx::Rect& frame, std::optional<zx::Date> maxDate, std::optional<zx::Date> minDate,
        int32_t timezoneOffset, bool showValidDatesOnly);
    explicit UITideDatePicker(const zx::Rect& frame = {});
    ~UITideDatePicker() override;
    static std::shared_ptr<UITideDatePicker> create(const zx::Rect& frame, std::optional<zx::Date> maxDate,
        std::optional<zx::Date> minDate, int32_t timezoneOffset, bool showValidDatesOnly)
    {
        auto picker = std::make_shared<UITideDatePicker>(frame, maxDate, minDate, timezoneOffset, showValidDatesOnly);
        picker->commonInit();
        return picker;
    }

    // The panel's size: 200 by 150 points, doubled on a pad.
    static zx::Size defaultSize();

    UITideDatePickerDelegate* delegate() const { return m_delegate; }
    void setDelegate(UITideDatePickerDelegate* delegate) { m_delegate = delegate; }
    zx::Date date() const { return m_date; }
    void setDate(std::optional<zx::Date> date) { m_date = date.value_or(zx::Date(0)); }
    zx::Date minDate() const { return m_minDate; }
    zx::Date maxDate() const { return m_maxDate; }
    bool showOnlyValidDates() const { return m_showOnlyValidDates; }
    int32_t m_iTimeZoneOffset() const { return m_iTimeZoneOffset_; }
    int32_t nDays() const { return m_nDays; }
    zx::PickerView* picker() const { return m_picker.get(); }
    zx::Button* closeButton() const { return m_closeButton.get(); }
    zx::Date earliestPresentedDate() const { return m_showOnlyValidDates ? m_minDate : zx::Date(0); }

    // Builds the panel; made part of create() because it needs the panel's own pointer.
    void commonInit();
    void initDate();
    void showDateOnPicker(std::optional<zx::Date> date);
    // The date of a row and the text it shows.
    zx::Date rowDate(int row) const { return earliestPresentedDate().addingTimeInterval(row * 86400.0); }
    std::string rowText(int row) const;
    bool rowIsToday(int row) const;
    // The wheel's selection band in the panel's coordinates.
    zx::Rect selectionBand() const;
    // A tap that ended at a point of the panel.
    void pickerViewTapGestureRecognized(zx::Point point);
    void pickerViewOnSelectRow();
    void dismissView();
    // Cuts the wheel loose; the owner calls it before letting the panel go.
    void deinit();

private:
    int numberOfComponentsInPickerView(zx::PickerView&) override { return 1; }
    int numberOfRowsInComponent(zx::PickerView&, int) override { return m_nDays; }
    double widthForComponent(zx::PickerView&, int) override;
    double rowHeightForComponent(zx::PickerView&, int) override { return 35; }
    std::shared_ptr<zx::View> viewForRow(
        zx::PickerView&, int row, int component, std::shared_ptr<zx::View> reusingView) override;

    UITideDatePickerDelegate* m_delegate { nullptr };
    int32_t m_nDays { 0 };
    // Made on first use by the row texts.
    mutable std::optional<zx::DateFormatter> m_s_formatter;
    std::shared_ptr<zx::TapGestureRecognizer> m_ptapGesture;
    bool m_showOnlyValidDates { false };
    zx::Date m_date;
    int32_t m_iTimeZoneOffset_ { 0 };
    std::shared_ptr<zx::PickerView> m_picker;
    std::shared_ptr<zx::Button> m_closeButton;
    std::shared_ptr<zx::ImageView> m_closeImage;
    zx::Date m_minDate;
    zx::Date m_maxDate;
};
