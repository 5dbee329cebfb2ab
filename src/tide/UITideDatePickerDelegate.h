#pragma once

class UITideDatePicker;

// Told when a day was chosen in the date panel, and when the panel should close.
class UITideDatePickerDelegate {
public:
    virtual ~UITideDatePickerDelegate() = default;
    virtual void dateChanged(UITideDatePicker&) { }
    // selected: a day was chosen (true) or the panel was closed (false).
    virtual void onDateDismiss(UITideDatePicker&, bool selected) { }
};
