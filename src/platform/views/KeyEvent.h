#pragma once

#include <string>

namespace zx {

// One key of a desktop keyboard going down or up, as the host saw it. The
// text a key types arrives apart from it (Keyboard::insertText).
struct KeyEvent {
    std::string key; // the key's name ("A", "Return", "Left", "Space", "Keypad 1", ...)
    bool down { true };
    bool shift { false };
    bool control { false };
    bool alt { false };
    bool super { false }; // the desktop's logo key, which edits like Control
};

}
