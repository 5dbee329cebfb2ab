#pragma once

#include "platform/services/NotificationPresenter.h"

#include <mutex>

namespace zx {

// A notification presenter for tests: keeps what it was asked to show and
// lets the test play the user clicking or dismissing.
class RecordingNotificationPresenter final : public NotificationPresenter {
public:
    struct Entry {
        Id id { 0 };
        DesktopNotification notification;
        bool withdrawn { false };
    };

    void setAvailable(bool available);
    std::vector<Entry> shown() const;

    // Plays the user: a click ("default") or an action, with the activation
    // token the desktop hands first when there is one, and a dismissal.
    void invokeAction(Id id, const std::string& action, const std::string& activationToken = "");
    void close(Id id, CloseReason reason = CloseReason::DismissedByUser);

    bool isAvailable() const override;
    std::optional<Id> show(const DesktopNotification& notification) override;
    void withdraw(Id id) override;
    void setEvents(Events events) override;

private:
    mutable std::mutex m_mutex;
    bool m_available { true };
    Id m_nextId { 1 };
    std::vector<Entry> m_shown;
    Events m_events;
};

} // namespace zx
