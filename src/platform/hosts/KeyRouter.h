#pragma once

#include "platform/views/KeyEvent.h"

#include <functional>

namespace zx {

// The way a desktop key takes through the application, for the hosts that
// have a keyboard. The text input that has the keyboard sees every key first
// and keeps the ones it uses (Keyboard::takesKey), so typing never sets off a
// shortcut; the arrows then move the focus within its list, strip or
// segmented control (KeyboardFocus::moveWithin); what is left goes to the
// program's handler; what that leaves
// is the host's own: Tab and Shift+Tab move the keyboard focus, Enter and
// Space activate the focused control (KeyboardFocus), Enter on a focused
// field being the field's own return key, Escape closes the topmost thing the screens show
// (Window::dispatchEscape) and otherwise does nothing, Control+Q quits, F5
// or Control+R turns the device. Key-ups travel the same way and only the
// input and the handler see them.
class KeyRouter {
public:
    enum class Outcome { Unused, Taken, Quit, Turn };
    // Answers whether the program used the key.
    using Handler = std::function<bool(const KeyEvent&)>;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    Outcome route(const KeyEvent& key) const;

private:
    Handler m_handler;
};

}
