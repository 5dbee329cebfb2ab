#pragma once

#include "platform/services/StandInLog.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// The third social network's client. No stored login can exist here: waking
// the session answers an error, authorising fails, and the share dialog only
// keeps its text and pictures.
class VkClient {
public:
    enum class SessionState { Unknown = 0, Initialized = 1, Authorized = 2, Error = 3 };
    using WakeUpHandler = std::function<void(SessionState, const std::optional<std::string>& error)>;

    struct ShareDialog {
        std::string text;
        std::vector<std::vector<std::uint8_t>> uploadImages;
    };

    static VkClient& shared();

    void initialize(const std::string& applicationId);
    const std::string& applicationId() const { return m_applicationId; }
    void wakeUpSession(const std::vector<std::string>& permissions, WakeUpHandler handler);
    // Tells the handler of the last wake-up that the user authorisation failed.
    void authorize(const std::vector<std::string>& permissions);
    void setAuthorizationFailedHandler(std::function<void(const std::string&)> handler);
    bool presentShareDialog(const ShareDialog& dialog);
    bool processOpenURL(const std::string& url);

    const StandInLog& log() const { return m_log; }
    void resetForTesting();

private:
    std::string m_applicationId;
    std::function<void(const std::string&)> m_authorizationFailed;
    StandInLog m_log;
};

} // namespace zx
