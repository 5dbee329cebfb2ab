#pragma once

#include <cstddef>
#include <functional>
#include <optional>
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

    // Which of a table's cells or a tab list's tabs are selected changed.
    static void selectionChanged(View& container);
    // The one listener (main thread); nullptr stops listening.
    static void setSelectionObserver(std::function<void(View&)> observer);

    // An edit of a text input's text, or its caret moving, as the reader
    // counts them: in characters, not bytes.
    struct TextEvent {
        enum class Kind { Edited, CaretMoved };
        Kind kind { Kind::Edited };
        // Where the edit starts, or where the caret now stands.
        std::size_t offset { 0 };
        std::string removed {};
        std::string inserted {};
    };
    // Whether anyone listens for text events: an input works out none
    // (no copies of its text) when nobody does.
    static bool hearsText();
    static void textChanged(View& view, const TextEvent& event);
    // The one listener (main thread); nullptr stops listening.
    static void setTextObserver(std::function<void(View&, const TextEvent&)> observer);
    // The edit that turns `before` into `after`, narrowed to what differs
    // (the common start and end left out); nullopt when they are the same.
    static std::optional<TextEvent> editBetween(const std::string& before, const std::string& after);
    // Characters in the first `bytes` bytes of a UTF-8 text.
    static std::size_t characterOffset(const std::string& text, std::size_t bytes);
};

}
