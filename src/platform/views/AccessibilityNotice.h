#pragma once

#include <functional>
#include <string>

namespace zx {

class View;

// What a screen tells the desktop's screen reader about itself changing: a
// new screen (or popover) came up, or the layout of the one on show changed
// (a new result list). Posted on the main thread as the named notification
// kNotificationName; whoever speaks to the accessibility bus observes it,
// and nothing happens when nobody does.
class AccessibilityNotice {
public:
    enum class Kind { ScreenChanged, LayoutChanged, Announcement };

    static constexpr const char* kNotificationName = "zx.AccessibilityNotice";
    // userInfo keys of the notification.
    static constexpr const char* kKindKey = "kind";
    static constexpr const char* kTextKey = "text";

    // text: what to say (empty: the reader finds it from the new focus).
    static void post(Kind kind, const std::string& text = {});

    // What a reader hears of the view may have changed (a label's text, an
    // accessibility label). Asks nothing of the view when nobody listens, so
    // that a program without a screen reader pays for no name changes.
    static void nameChanged(View& view);
    // The one listener (main thread); nullptr stops listening.
    static void setNameObserver(std::function<void(View&)> observer);
};

}
