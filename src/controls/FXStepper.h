#pragma once

#include "controls/FXStepperButton.h"

#include "platform/ui/Control.h"
#include "platform/ui/TextField.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace zx {
class Timer;
}

// A control for a number: a minus button, a bordered value field and a plus
// button. A press steps the value at once and, held, again at a fixed
// interval; the value stays within its limits or wraps around them. Every
// change is sent as a value-changed event.
class FXStepper : public zx::Control, public zx::TextFieldDelegate {
public:
    static constexpr zx::Color kFieldBorderColor { 0, 122 / 255.0, 1, 1 };

    explicit FXStepper(const zx::Rect& frame = {});
    ~FXStepper() override;
    static std::shared_ptr<FXStepper> create(const zx::Rect& frame = {}) { return std::make_shared<FXStepper>(frame); }

    double currentValue() const { return m_currentValue; }
    void setCurrentValue(double value);
    double value() const { return m_currentValue; }
    void setValue(double value) { setCurrentValue(value); }
    double minimumValue() const { return m_minimumValue; }
    void setMinimumValue(double value) { m_minimumValue = value; }
    double maximumValue() const { return m_maximumValue; }
    void setMaximumValue(double value) { m_maximumValue = value; }
    double stepValue() const { return m_stepValue; }
    void setStepValue(double value) { m_stepValue = value; }
    bool continuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }
    bool autorepeat() const { return m_autorepeat; }
    void setAutorepeat(bool autorepeat) { m_autorepeat = autorepeat; }
    double autorepeatInterval() const { return m_autorepeatInterval; }
    void setAutorepeatInterval(double seconds);
    bool wraps() const { return m_wraps; }
    void setWraps(bool wraps) { m_wraps = wraps; }
    double valueDuringAction() const { return m_valueDuringAction; }
    void setValueDuringAction(double value) { m_valueDuringAction = value; }
    const std::optional<std::string>& textFormatString() const { return m_textFormatString; }
    void setTextFormatString(std::optional<std::string> format);
    bool disableKeyboard() const { return m_blDisableKeyboard; }
    void setDisableKeyboard(bool disable);
    const zx::Font& textFont() const { return m_textFont; }
    // The named font at that size (the bold system font when the name is empty);
    // a size of 0 or less finds the largest that fits the field's height.
    void setFont(const std::string& fontName, float size);
    void setTintColor(std::optional<zx::Color> color) override;
    void setTextColor(const zx::Color& color);

    FXStepperButton* decreaseStepperButton() const { return m_decreaseStepperButton.get(); }
    FXStepperButton* increaseStepperButton() const { return m_increaseStepperButton.get(); }
    zx::TextField* valueTextField() const { return m_valueTextField.get(); }

    // The press-and-hold steps, also reached from the buttons' events.
    void longTouchDidBegin(FXStepperButton& button);
    void longTouchInProgress();
    void longTouchDidEnd();
    void incrementValue(double delta);

    // TextFieldDelegate: a typed number becomes the value when editing ends.
    void textFieldDidEndEditing(zx::TextField& field) override;

private:
    void commonInit();
    std::shared_ptr<FXStepperButton> makeButton(const zx::Rect& frame, int style);
    void cancelPendingSteps();
    void scheduleRepeat();
    std::string displayText() const;

    double m_currentValue { 0 };
    double m_minimumValue { 0 };
    double m_maximumValue { 100 };
    double m_stepValue { 1 };
    bool m_continuous { true };
    bool m_autorepeat { true };
    double m_autorepeatInterval { 0.35 };
    bool m_wraps { false };
    double m_valueDuringAction { std::numeric_limits<double>::quiet_NaN() };
    std::optional<std::string> m_textFormatString;
    bool m_blDisableKeyboard { false };
    zx::Font m_textFont;
    std::shared_ptr<FXStepperButton> m_decreaseStepperButton;
    std::shared_ptr<FXStepperButton> m_increaseStepperButton;
    std::shared_ptr<zx::TextField> m_valueTextField;
    std::shared_ptr<zx::Timer> m_repeatTimer;
};
