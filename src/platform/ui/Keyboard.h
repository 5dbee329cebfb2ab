#pragma once

#include "platform/gfx/Rect.h"
#include "platform/views/KeyEvent.h"

#include <memory>
#include <string>

namespace zx {

struct Notification;
class TextInput;
enum class CaretMovement;
class View;

// The on-screen keyboard: it appears when a text input becomes first
// responder and goes when none is left, posting the will/did show and hide
// notifications on the default notification centre with the keyboard's frame
// (in screen points) before and after, and the animation's duration. Typed
// text and keys reach the first responder through it.
class Keyboard {
public:
    static constexpr const char* willShowNotification = "KeyboardWillShowNotification";
    static constexpr const char* didShowNotification = "KeyboardDidShowNotification";
    static constexpr const char* willHideNotification = "KeyboardWillHideNotification";
    static constexpr const char* didHideNotification = "KeyboardDidHideNotification";
    static constexpr const char* frameBeginKey = "KeyboardFrameBegin";
    static constexpr const char* frameEndKey = "KeyboardFrameEnd";
    static constexpr const char* animationDurationKey = "KeyboardAnimationDuration";
    static constexpr double animationDuration = 0.25;

    static Keyboard& shared();

    // The input that takes keys now, or nullptr.
    TextInput* firstResponder() const;
    View* firstResponderView() const;
    bool isVisible() const { return m_visible; }
    // Where the keyboard lies on the screen when shown.
    Rect frame() const;

    // Called by inputs as they gain and lose first-responder status.
    void becameFirstResponder(const std::shared_ptr<View>& view, TextInput* input);
    void resignedFirstResponder(const View* view);

    // Keys from the host or a test.
    void insertText(const std::string& text);
    void deleteBackward();
    void deleteForward();
    void moveCaret(CaretMovement movement, bool extend = false);
    void selectAll();
    void pressReturn();
    // A named key of a desktop keyboard ("Left", "Right", "Up", "Down", "Home",
    // "End", "Backspace", "Delete", "Return", "Escape", "A" with control for
    // select all); answers whether it was an editing key and went to the first responder.
    bool handleKey(const std::string& name, bool shift = false, bool control = false);
    // A desktop key offered to the first responder before anyone else sees
    // it: an input takes the editing keys (acting on them as they go down)
    // and the keys that type text, whose text comes on through insertText,
    // so that none of them reaches a shortcut. Keys with Control (or the logo
    // key) that edit nothing are left to others, and without a first
    // responder nothing is taken.
    bool takesKey(const KeyEvent& key);
    // Whether the key types text rather than commands: a printable key
    // (one character, Space or the keypad's) without Control or the logo key.
    static bool typesText(const KeyEvent& key);
    // Ends editing wherever it goes on (the keyboard hides).
    void dismiss();

    // Reads a frame back from a notification's user info.
    static Rect frameFromNotification(const Notification& notification, const std::string& key);

private:
    Keyboard() = default;
    void post(const char* name, const Rect& begin, const Rect& end);
    void show();
    void hide();

    std::weak_ptr<View> m_view;
    TextInput* m_input { nullptr };
    bool m_visible { false };
};

}
