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
// keeps its text and pictures. A test can put a scripted network in its place
// (setTestNetwork): waking answers authorised when it has a stored login,
// authorising hands out a token when it grants access, and the share dialog
// shows.
class VkClient {
public:
    struct TestNetwork {
        bool storedLogin { false };
        bool grantsAccess { false };
    };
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
    // Told when the user authorisation hands out a new token.
    void setAccessTokenHandler(std::function<void()> handler) { m_accessToken = std::move(handler); }
    bool presentShareDialog(const ShareDialog& dialog);
    bool processOpenURL(const std::string& url);

    const StandInLog& log() const { return m_log; }
    const std::optional<ShareDialog>& lastShareDialog() const { return m_lastDialog; }
    void setTestNetwork(std::optional<TestNetwork> network) { m_test = std::move(network); }
    void resetForTesting();

private:
    std::optional<TestNetwork> m_test;
    std::optional<ShareDialog> m_lastDialog;
    std::function<void()> m_accessToken;
    std::string m_applicationId;
    std::function<void(const std::string&)> m_authorizationFailed;
    StandInLog m_log;
};

} // namespace zx
