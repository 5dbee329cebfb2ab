#include "platform/ui/Keyboard.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/views/View.h"

#include <algorithm>
#include <functional>
#include <map>

#include "platform/foundation/NotificationCenter.h"

namespace zx {

namespace {

    struct EditingKey {
        std::function<void(Keyboard&, bool shift, bool control)> act;
        // "A" selects all with Control held and types otherwise.
        bool onlyWithControl { false };
    };

    EditingKey move(CaretMovement plain, CaretMovement withControl)
    {
        return { [plain, withControl](Keyboard& keyboard, bool shift, bool control) {
            keyboard.moveCaret(control ? withControl : plain, shift);
        } };
    }

    EditingKey command(void (Keyboard::*fn)(), bool onlyWithControl = false)
    {
        return { [fn](Keyboard& keyboard, bool, bool) { (keyboard.*fn)(); }, onlyWithControl };
    }

    const EditingKey* editingKey(const std::string& name, bool control)
    {
        static const std::map<std::string, EditingKey> keys {
            { "Left", move(CaretMovement::Left, CaretMovement::LineStart) },
            { "Right", move(CaretMovement::Right, CaretMovement::LineEnd) },
            { "Up", move(CaretMovement::Up, CaretMovement::DocumentStart) },
            { "Down", move(CaretMovement::Down, CaretMovement::DocumentEnd) },
            { "Home", move(CaretMovement::LineStart, CaretMovement::DocumentStart) },
            { "End", move(CaretMovement::LineEnd, CaretMovement::DocumentEnd) },
            { "Backspace", command(&Keyboard::deleteBackward) },
            { "Delete", command(&Keyboard::deleteForward) },
            { "Return", command(&Keyboard::pressReturn) },
            { "Keypad Enter", command(&Keyboard::pressReturn) },
            { "Escape", command(&Keyboard::dismiss) },
            { "A", command(&Keyboard::selectAll, true) },
        };
        auto it = keys.find(name);
        if (it == keys.end() || (it->second.onlyWithControl && !control))
            return nullptr;
        return &it->second;
    }

}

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
    const EditingKey* key = editingKey(name, control);
    if (!key)
        return false;
    key->act(*this, shift, control);
    return true;
}

bool Keyboard::takesKey(const KeyEvent& key)
{
    if (!firstResponder())
        return false;
    bool control = key.control || key.super;
    if (editingKey(key.key, control)) {
        if (key.down)
            handleKey(key.key, key.shift, control);
        return true;
    }
    return typesText(key);
}

bool Keyboard::typesText(const KeyEvent& key)
{
    if (key.control || key.super || key.key.empty())
        return false;
    if (key.key == "Space" || key.key.starts_with("Keypad "))
        return true;
    // A key that types one character is named by it (in UTF-8: one lead byte).
    auto leads = std::count_if(key.key.begin(), key.key.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return leads == 1;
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
