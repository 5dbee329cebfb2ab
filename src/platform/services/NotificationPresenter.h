#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zx {

// A notification as the desktop shows it.
struct DesktopNotification {
    std::string title;
    std::string body;
    // Pairs of action identifier and title, in order.
    std::vector<std::pair<std::string, std::string>> actions;
    // Absolute path of a sound to play with it, or empty.
    std::string soundFile;
    // Without a file: a sound of the desktop's sound theme, by its
    // freedesktop name ("message-new-instant"), or empty.
    std::string soundName {};
    // Neither: the desktop is asked to play none of its own either.
    bool silent { false };
};

// Shows notifications on the desktop and reports what the user does with
// them. Events may arrive on any thread.
class NotificationPresenter {
public:
    // The id the desktop gave a notification.
    using Id = std::uint32_t;
    enum class CloseReason { Expired = 1, DismissedByUser = 2, ClosedByCall = 3, Other = 4 };
    struct Events {
        // The action identifier, or "default" for a click on the notification.
        std::function<void(Id, std::string)> actionInvoked;
        std::function<void(Id, CloseReason)> closed;
        // The activation token the desktop hands just before an action, for
        // the window the action brings forward.
        std::function<void(Id, std::string token)> activationToken;
    };

    virtual ~NotificationPresenter() = default;
    virtual bool isAvailable() const = 0;
    // The desktop's id, or none when it could not be shown.
    virtual std::optional<Id> show(const DesktopNotification& notification) = 0;
    virtual void withdraw(Id id) = 0;
    virtual void setEvents(Events events) = 0;
};

} // namespace zx
