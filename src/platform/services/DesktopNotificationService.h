#pragma once

#include "platform/services/NotificationPresenter.h"

#include <memory>
#include <mutex>
#include <thread>

namespace zx {

// Notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session D-Bus). Signals are received
// on a thread of its own with its own GLib main context. Without a session
// bus or a service on it, isAvailable() answers false and nothing is shown.
class DesktopNotificationService final : public NotificationPresenter {
public:
    explicit DesktopNotificationService(std::string applicationName = "ZephyrixClock");
    ~DesktopNotificationService() override;

    bool isAvailable() const override;
    std::optional<Id> show(const DesktopNotification& notification) override;
    void withdraw(Id id) override;
    void setEvents(Events events) override;

private:
    struct Connection;
    bool connect() const;

    std::string m_applicationName;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<Connection> m_connection;
    mutable bool m_tried { false };
    Events m_events;
};

} // namespace zx
