/*
 * Offers a key to one taker after another and stops at the first that uses it. The router itself
 * holds just the program's handler; editing, focus and open screens live in shared objects, so the
 * same key can end differently from one call to the next. Quit and Turn are only reported, and
 * acting on them is left to the caller.
 */
#include "platform/hosts/KeyRouter.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/Window.h"

#include <map>
#include <optional>
#include <string>

namespace zx {

namespace {

    bool isActivationKey(const std::string& name)
    {
        return name == "Return" || name == "Space" || name == "Keypad Enter";
    }

    // A release or an arrow with a modifier gives nothing, so Shift+Left skips the list and goes
    // on to the handler.
    std::optional<KeyboardFocus::Arrow> arrowOf(const KeyEvent& key)
    {
        using Arrow = KeyboardFocus::Arrow;
        static const std::map<std::string, Arrow> arrows {
            { "Left", Arrow::Left },
            { "Right", Arrow::Right },
            { "Up", Arrow::Up },
            { "Down", Arrow::Down },
        };
        auto found = arrows.find(key.key);
        if (!key.down || key.control || key.alt || key.shift || found == arrows.end())
            return std::nullopt;
        return found->second;
    }

} // namespace

KeyRouter::Outcome KeyRouter::route(const KeyEvent& key) const
{
    if (Keyboard::shared().takesKey(key))
        return Outcome::Taken;
    // Ahead of the program, whose arrows page the screen: within a list the
    // arrows belong to the list.
    if (auto arrow = arrowOf(key); arrow && KeyboardFocus::shared().moveWithin(*arrow))
        return Outcome::Taken;
    // Calling an empty std::function throws, so a router without a handler skips this step.
    if (m_handler && m_handler(key))
        return Outcome::Taken;
    // Releases end here, so pressing and letting go of Control+Q reports Quit once.
    if (!key.down)
        return Outcome::Unused;
    if (key.key == "Tab" && !key.control && !key.alt)
        return KeyboardFocus::shared().move(!key.shift) ? Outcome::Taken : Outcome::Unused;
    if (isActivationKey(key.key) && !key.control && !key.alt) {
        // A field's Enter is its own (a search), not a click on it.
        if (key.key != "Space" && KeyboardFocus::shared().returnInFocusedField())
            return Outcome::Taken;
        return KeyboardFocus::shared().activateFocused() ? Outcome::Taken : Outcome::Unused;
    }
    if (key.key == "Escape")
        return Window::dispatchEscape() ? Outcome::Taken : Outcome::Unused;
    if (key.key == "Q" && key.control)
        return Outcome::Quit;
    if (key.key == "F5" || (key.key == "R" && key.control))
        return Outcome::Turn;
    return Outcome::Unused;
}

}
