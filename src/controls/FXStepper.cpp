/*
 * Runs a number field between a minus and a plus button. A touch on a button stores a signed step,
 * and the step is applied at once or on release depending on m_continuous, while a chain of
 * one-shot timers repeats it. Steps pass through incrementValue, which handles the limits and
 * wrapping, and on to setCurrentValue, which also takes typed numbers. That method clamps the
 * value, updates the buttons and the text and sends the change event.
 */
#include "controls/FXStepper.h"

#include "platform/base/Format.h"
#include "platform/base/Numbers.h"
#include "platform/gfx/TextLayout.h"
#include "platform/runtime/Timer.h"

#include <charconv>
#include <cmath>

using namespace zx;

FXStepper::FXStepper(const Rect& frame)
    : Control(frame)
{
    commonInit();
}

FXStepper::~FXStepper()
{
    cancelPendingSteps();
    // The field holds a plain pointer to this stepper and may outlive it if someone else keeps the
    // field.
    m_valueTextField->setDelegate(nullptr);
}

void FXStepper::commonInit()
{
    setBackgroundColor(Color::clear());
    Size size = frame().size;
    // The default size applies only when neither side is positive. It gives two 27-point square
    // buttons with a field 79 - 54 = 25 points wide between them.
    if (size.width <= 0 && size.height <= 0)
        size = Size(79, 27);
    double w = size.width;
    double h = size.height;
    Font valueFont = Font::systemFont(h * 0.95);

    m_decreaseStepperButton = makeButton(Rect(0, 0, h, h), FXStepperButton::Minus);

    m_valueTextField = TextField::create(Rect(h, 0, w - 2 * h, h));
    m_valueTextField->setTextColor(Color::black());
    m_valueTextField->setKeyboardType(KeyboardType::NumberPad);
    m_valueTextField->setTextAlignment(TextAlignment::Center);
    m_valueTextField->setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
    m_valueTextField->setDelegate(this);
    m_valueTextField->layer().setMasksToBounds(true);
    m_valueTextField->layer().setBorderWidth(0.5);
    m_valueTextField->layer().setBorderColor(kFieldBorderColor);

    m_increaseStepperButton = makeButton(Rect(w - h, 0, h, h), FXStepperButton::Plus);

    // Both buttons and the field must exist by now, since this call updates all three. It also has
    // to come before setFont, which measures the field's text.
    setCurrentValue(m_stepValue);
    // Only the name of the font is passed on; size 0 makes setFont find the largest fitting size
    // itself.
    setFont(valueFont.name(), 0);
    addSubview(m_decreaseStepperButton);
    addSubview(m_valueTextField);
    addSubview(m_increaseStepperButton);
}

std::shared_ptr<FXStepperButton> FXStepper::makeButton(const Rect& frame, int style)
{
    auto button = std::make_shared<FXStepperButton>(frame, style);
    button->setAutoresizingMask(AutoresizingNone);
    button->setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
    // The handler is stored in the button, so capturing the shared pointer would make the button
    // keep itself alive.
    FXStepperButton* raw = button.get();
    button->addTarget(
        this, [this, raw](Control&, ControlEvents) { longTouchDidBegin(*raw); },
        ControlEventTouchDown | ControlEventTouchDragEnter);
    // Sliding off the button ends the touch just as lifting the finger does, and sliding back on
    // begins a new one.
    button->addTarget(
        this, [this](Control&, ControlEvents) { longTouchDidEnd(); },
        ControlEventTouchDragExit | ControlEventTouchUpInside | ControlEventTouchUpOutside | ControlEventTouchCancel);
    return button;
}

void FXStepper::setAutorepeatInterval(double seconds)
{
    // NaN leaves the setting untouched, while zero or a negative interval switches repeating off.
    if (std::isnan(seconds))
        return;
    m_autorepeatInterval = seconds;
    m_autorepeat = seconds > 0;
}

void FXStepper::setTextFormatString(std::optional<std::string> format)
{
    m_textFormatString = std::move(format);
    m_valueTextField->setText(displayText());
}

void FXStepper::setDisableKeyboard(bool disable)
{
    m_blDisableKeyboard = disable;
    m_valueTextField->setUserInteractionEnabled(!disable);
}

void FXStepper::setTintColor(std::optional<Color> color)
{
    // The base takes the colour first, so that effectiveTintColor() answers for the new setting,
    // including nullopt.
    Control::setTintColor(color);
    Color tint = effectiveTintColor();
    m_decreaseStepperButton->setColor(tint);
    m_increaseStepperButton->setColor(tint);
}

void FXStepper::setTextColor(const Color& color)
{
    m_valueTextField->setTextColor(color);
}

std::string FXStepper::displayText() const
{
    // The shortest text that reads back as the same number: 2 for 2.0, 2.5 for 2.5.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, m_currentValue);
    std::string number(buffer, result.ptr);
    if (!m_textFormatString)
        return number;
    return zx::format(*m_textFormatString, number);
}

void FXStepper::setCurrentValue(double value)
{
    if (value < m_minimumValue)
        m_currentValue = m_minimumValue;
    else if (value > m_maximumValue)
        m_currentValue = m_maximumValue;
    else
        m_currentValue = value;

    // With wrapping on, reaching a limit leaves the buttons as they are.
    // Only a change of state touches a button, so that a pressed button keeps its pressed colour.
    auto enable = [](FXStepperButton& button, bool enabled) {
        if (button.isEnabled() != enabled)
            button.setEnabled(enabled);
    };
    // These tests use the value as passed in, before clamping. With limits 0 and 10 and no
    // wrapping, 12 is stored as 10, enables minus and disables plus.
    if (value > m_minimumValue)
        enable(*m_decreaseStepperButton, true);
    else if (!m_wraps)
        enable(*m_decreaseStepperButton, false);
    if (value < m_maximumValue)
        enable(*m_increaseStepperButton, true);
    else if (!m_wraps)
        enable(*m_increaseStepperButton, false);

    // The text is rewritten even if the value is unchanged, so a typed number beyond a limit is
    // replaced by the limit.
    m_valueTextField->setText(displayText());
    // While the stepper is being made nobody can listen yet, and it is not yet shared.
    if (!weak_from_this().expired())
        sendActionsForControlEvents(ControlEventValueChanged);
}

void FXStepper::incrementValue(double delta)
{
    // A step past a limit is dropped, not shortened: with a maximum of 10, adding 2 to 9 stays at
    // 9 and sends no event. With wrapping it goes to the opposite limit.
    double next = m_currentValue + delta;
    if (delta > 0) {
        if (next > m_maximumValue) {
            if (!m_wraps)
                return;
            next = m_minimumValue;
        }
    } else if (next < m_minimumValue) {
        if (!m_wraps)
            return;
        next = m_maximumValue;
    }
    setCurrentValue(next);
}

void FXStepper::cancelPendingSteps()
{
    if (m_repeatTimer)
        m_repeatTimer->invalidate();
    m_repeatTimer.reset();
}

void FXStepper::scheduleRepeat()
{
    // The timer must not keep the stepper alive, so it holds a weak pointer and locks it for the
    // length of the step. The stepper has to be owned by a shared_ptr here, or shared_from_this
    // throws.
    std::weak_ptr<View> weak = shared_from_this();
    m_repeatTimer = Timer::scheduled(m_autorepeatInterval, false, [this, weak] {
        if (auto self = weak.lock())
            longTouchInProgress();
    });
}

void FXStepper::longTouchDidBegin(FXStepperButton& button)
{
    if (!button.isEnabled())
        return;
    // Editing ends before the step is made, so that a typed number can be taken up first.
    m_valueTextField->resignFirstResponder();
    button.setHighlighted(true);
    cancelPendingSteps();
    // The sign is fixed once here; the repeats and the release reuse the same amount.
    m_valueDuringAction = &button == m_decreaseStepperButton.get() ? -m_stepValue : m_stepValue;
    if (m_continuous)
        incrementValue(m_valueDuringAction);
    // Scheduled even with repeating off, in which case longTouchInProgress returns without a step
    // and the chain ends.
    scheduleRepeat();
}

void FXStepper::longTouchInProgress()
{
    m_repeatTimer.reset();
    if (!m_autorepeat)
        return;
    // The next timer is set before the step, because the step notifies listeners. If one of them
    // ends the touch, longTouchDidEnd finds that timer and cancels it.
    scheduleRepeat();
    incrementValue(m_valueDuringAction);
}

void FXStepper::longTouchDidEnd()
{
    m_decreaseStepperButton->setHighlighted(false);
    m_increaseStepperButton->setHighlighted(false);
    // NaN marks that no touch is under way. Sliding off a button and then lifting the finger
    // brings two end events, and the second one must not add another step.
    if (!m_continuous && !std::isnan(m_valueDuringAction))
        incrementValue(m_valueDuringAction);
    cancelPendingSteps();
    m_valueDuringAction = std::numeric_limits<double>::quiet_NaN();
}

void FXStepper::setFont(const std::string& fontName, float size)
{
    // An empty name chooses the bold system font.
    m_textFont = fontName.empty() ? Font::boldSystemFont(size) : Font(fontName, size);
    m_valueTextField->setAdjustsFontSizeToFitWidth(true);
    if (size > 0) {
        m_valueTextField->setFont(m_textFont);
        return;
    }
    double fieldHeight = m_valueTextField->frame().height();
    // An empty field is measured with a digit in place of its text.
    std::string sample = m_valueTextField->text().empty() ? std::string("5") : m_valueTextField->text();
    double points = fieldHeight;
    // Tries sizes downwards in whole points from the field's height: 27, 26, 25 and so on, until
    // the text is lower than the field or the size is down to 1.
    while (points > 1 && TextLayout::measure(sample, m_textFont.withSize(points)).height >= fieldHeight)
        points -= 1;
    m_textFont = m_textFont.withSize(points);
    m_valueTextField->setFont(m_textFont);
}

void FXStepper::textFieldDidEndEditing(TextField& field)
{
    // An empty field leaves the value as it was.
    if (m_blDisableKeyboard || field.text().empty())
        return;
    // Typed numbers go through the same clamping, button update and change event as steps.
    setCurrentValue(doubleValue(field.text()));
}
