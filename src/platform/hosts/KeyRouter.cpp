#include "platform/hosts/KeyRouter.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace zx {

KeyRouter::Outcome KeyRouter::route(const KeyEvent& key) const
{
    if (Keyboard::shared().takesKey(key))
        return Outcome::Taken;
    if (m_handler && m_handler(key))
        return Outcome::Taken;
    if (!key.down)
        return Outcome::Unused;
    if (key.key == "Escape")
        return Window::dispatchEscape() ? Outcome::Taken : Outcome::Unused;
    if (key.key == "Q" && key.control)
        return Outcome::Quit;
    if (key.key == "F5" || (key.key == "R" && key.control))
        return Outcome::Turn;
    return Outcome::Unused;
}

}
