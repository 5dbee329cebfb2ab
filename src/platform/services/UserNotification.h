#pragma once

#include "platform/foundation/PlistValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// Bit sets of the user-notification interfaces.
namespace NotificationOption {
    inline constexpr unsigned kBadge = 1;
    inline constexpr unsigned kSound = 2;
    inline constexpr unsigned kAlert = 4;
} // namespace NotificationOption

namespace NotificationActionOption {
    inline constexpr unsigned kNone = 0;
    inline constexpr unsigned kAuthenticationRequired = 1;
    inline constexpr unsigned kDestructive = 2;
    inline constexpr unsigned kForeground = 4;
} // namespace NotificationActionOption

namespace NotificationCategoryOption {
    inline constexpr unsigned kNone = 0;
    // The delegate also hears when the user dismisses a notification.
    inline constexpr unsigned kCustomDismissAction = 1;
} // namespace NotificationCategoryOption

// The action identifiers of a plain click and of a dismissal.
inline constexpr const char* kNotificationDefaultActionIdentifier = "zx.notification.default";
inline constexpr const char* kNotificationDismissActionIdentifier = "zx.notification.dismiss";

struct NotificationAction {
    std::string identifier;
    std::string title;
    unsigned options { NotificationActionOption::kNone };
    bool operator==(const NotificationAction&) const = default;
};

struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;
    std::vector<std::string> intentIdentifiers;
    unsigned options { NotificationCategoryOption::kNone };
    bool operator==(const NotificationCategory&) const = default;
};

struct NotificationContent {
    std::string title;
    std::string subtitle;
    std::string body;
    // A sound file name (with or without ".wav") looked up in the sound
    // folders; empty for a silent notification.
    std::string sound;
    std::optional<long> badge;
    PlistDict userInfo;
    std::string categoryIdentifier;
};

struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    // Seconds since 1970; none (or a past date) delivers at once.
    std::optional<double> fireDate;
};

struct UserNotification {
    NotificationRequest request;
    double date { 0 };
};

struct NotificationResponse {
    UserNotification notification;
    std::string actionIdentifier;
};

// The older form: a notification with an alert text, a fire date and a sound.
struct LocalNotification {
    std::string alertBody;
    std::string alertTitle;
    double fireDate { 0 };
    std::string timeZone;
    std::string soundName;
    PlistDict userInfo;
    long applicationIconBadgeNumber { 0 };
};

enum class NotificationAuthorizationStatus { NotDetermined = 0, Denied = 1, Authorized = 2 };

} // namespace zx
