#include "platform/ui/Keyboard.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

#include <map>

#include "platform/foundation/NotificationCenter.h"

namespace zx {

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

TextInput* Keyboard::firstResponder() const
{
    return m_view.expired() ? nullptr : m_input;
}

View* Keyboard::firstResponderView() const
{
    auto view = m_view.lock();
    return view.get();
}

Rect Keyboard::frame() const
{
    auto& screen = Screen::mainScreen();
    Rect b = screen.bounds();
    bool pad = screen.idiom() == DeviceProfile::Idiom::Pad;
    bool landscape = b.width() > b.height();
    double height = pad ? (landscape ? 352 : 264) : (landscape ? 162 : 216);
    return Rect(b.x(), b.maxY() - height, b.width(), height);
}

void Keyboard::becameFirstResponder(const std::shared_ptr<View>& view, TextInput* input)
{
    auto old = m_view.lock();
    TextInput* oldInput = m_input;
    m_view = view;
    m_input = input;
    if (old && old != view && oldInput)
        oldInput->keyboardFocusLost();
    if (!m_visible)
        show();
}

void Keyboard::resignedFirstResponder(const View* view)
{
    if (m_view.lock().get() != view)
        return;
    m_view.reset();
    m_input = nullptr;
    if (m_visible)
        hide();
}

void Keyboard::show()
{
    Rect end = frame();
    Rect begin = end.offsetBy(0, end.height());
    post(willShowNotification, begin, end);
    m_visible = true;
    post(didShowNotification, begin, end);
}

void Keyboard::hide()
{
    Rect begin = frame();
    Rect end = begin.offsetBy(0, begin.height());
    post(willHideNotification, begin, end);
    m_visible = false;
    post(didHideNotification, begin, end);
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end)
{
    PlistDict info;
    auto put = [&](const std::string& key, const Rect& r) {
        info[key + "X"] = r.x();
        info[key + "Y"] = r.y();
        info[key + "Width"] = r.width();
        info[key + "Height"] = r.height();
    };
    put(frameBeginKey, begin);
    put(frameEndKey, end);
    info[animationDurationKey] = animationDuration;
    NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

Rect Keyboard::frameFromNotification(const Notification& notification, const std::string& key)
{
    auto get = [&](const char* suffix) {
        auto it = notification.userInfo.find(key + suffix);
        return it == notification.userInfo.end() ? 0.0 : it->second.asReal();
    };
    return Rect(get("X"), get("Y"), get("Width"), get("Height"));
}

void Keyboard::insertText(const std::string& text)
{
    if (auto* input = firstResponder())
        input->insertText(text);
}

void Keyboard::deleteBackward()
{
    if (auto* input = firstResponder())
        input->deleteBackward();
}

void Keyboard::deleteForward()
{
    if (auto* input = firstResponder())
        input->deleteForward();
}

void Keyboard::moveCaret(CaretMovement movement, bool extend)
{
    if (auto* input = firstResponder())
        input->moveCaret(movement, extend);
}

void Keyboard::selectAll()
{
    if (auto* input = firstResponder())
        input->selectAll();
}

bool Keyboard::handleKey(const std::string& name, bool shift, bool control)
{
    if (!firstResponder())
        return false;
    static const std::map<std::string, std::pair<CaretMovement, CaretMovement>> moves {
        // The plain movement, and the one with control held.
        { "Left", { CaretMovement::Left, CaretMovement::LineStart } },
        { "Right", { CaretMovement::Right, CaretMovement::LineEnd } },
        { "Up", { CaretMovement::Up, CaretMovement::DocumentStart } },
        { "Down", { CaretMovement::Down, CaretMovement::DocumentEnd } },
        { "Home", { CaretMovement::LineStart, CaretMovement::DocumentStart } },
        { "End", { CaretMovement::LineEnd, CaretMovement::DocumentEnd } },
    };
    if (auto it = moves.find(name); it != moves.end()) {
        moveCaret(control ? it->second.second : it->second.first, shift);
        return true;
    }
    if (name == "Backspace")
        deleteBackward();
    else if (name == "Delete")
        deleteForward();
    else if (name == "Return" || name == "Keypad Enter")
        pressReturn();
    else if (name == "Escape")
        dismiss();
    else if (name == "A" && control)
        selectAll();
    else
        return false;
    return true;
}

void Keyboard::pressReturn()
{
    if (auto* input = firstResponder())
        input->returnKeyPressed();
}

void Keyboard::dismiss()
{
    auto view = m_view.lock();
    TextInput* input = m_input;
    if (view && input)
        input->keyboardFocusLost();
    m_view.reset();
    m_input = nullptr;
    if (m_visible)
        hide();
}

}
