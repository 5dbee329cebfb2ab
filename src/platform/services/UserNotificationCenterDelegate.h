#pragma once

#include "platform/services/UserNotification.h"

#include <functional>

namespace zx {

class UserNotificationCenter;

// Hooks of the user-notification centre, called on the main thread.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // A notification is due while the program is active; answer with the
    // NotificationOption bits to present it with (0: not shown).
    virtual void userNotificationCenterWillPresentNotification(
        UserNotificationCenter&, const UserNotification&, std::function<void(unsigned options)> completion)
    {
        completion(0);
    }
    // The user clicked the notification or one of its actions, or dismissed it.
    virtual void userNotificationCenterDidReceiveNotificationResponse(
        UserNotificationCenter&, const NotificationResponse&, std::function<void()> completion)
    {
        completion();
    }
};

} // namespace zx
