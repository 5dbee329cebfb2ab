#pragma once

#include <string>

namespace zx {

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
};

}
