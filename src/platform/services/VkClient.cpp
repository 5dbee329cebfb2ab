/*
 * Answers VK login and sharing calls on a computer without VK: calls are logged, and they succeed
 * only through the test setup in m_test. Without it, login reports an error and sharing returns
 * false. Login results are posted to the main loop, not called directly.
 */
#include "platform/services/VkClient.h"

#include "platform/base/NoDestructor.h"
#include "platform/runtime/RunLoop.h"

namespace zx {

namespace {

    constexpr const char* kVkNotAvailable = "VK is not available on this computer";

    // Gives "a,b" for {"a", "b"} and an empty string for no items.
    std::string joinedPermissions(const std::vector<std::string>& items)
    {
        std::string text;
        for (const auto& item : items)
            text += (text.empty() ? "" : ",") + item;
        return text;
    }

} // namespace

VkClient& VkClient::shared()
{
    static NoDestructor<VkClient> client;
    return *client;
}

void VkClient::initialize(const std::string& applicationId)
{
    m_log.record("initialize " + applicationId);
    m_applicationId = applicationId;
}

void VkClient::wakeUpSession(const std::vector<std::string>& permissions, WakeUpHandler handler)
{
    m_log.record("wakeUpSession " + joinedPermissions(permissions));
    if (m_test) {
        // Read now and captured by value, so a login made before the handler runs does not change
        // its answer.
        auto state = m_test->storedLogin ? SessionState::Authorized : SessionState::Initialized;
        if (handler)
            RunLoop::main().post([handler, state] { handler(state, std::nullopt); });
        return;
    }
    if (handler)
        RunLoop::main().post([handler] { handler(SessionState::Error, std::string(kVkNotAvailable)); });
}

void VkClient::authorize(const std::vector<std::string>& permissions)
{
    m_log.record("authorize " + joinedPermissions(permissions));
    if (m_test && m_test->grantsAccess) {
        // Set before the callback is posted, so a later wakeUpSession reports Authorized.
        m_test->storedLogin = true;
        if (auto granted = m_accessToken)
            RunLoop::main().post([granted] { granted(); });
        return;
    }
    // Also reached when a test setup refuses access.
    if (auto failed = m_authorizationFailed)
        RunLoop::main().post([failed] { failed(kVkNotAvailable); });
}

void VkClient::setAuthorizationFailedHandler(std::function<void(const std::string&)> handler)
{
    m_authorizationFailed = std::move(handler);
}

bool VkClient::presentShareDialog(const ShareDialog& dialog)
{
    m_log.record("presentShareDialog " + dialog.text + " " + std::to_string(dialog.uploadImages.size()));
    if (!m_test)
        return false;
    m_lastDialog = dialog;
    return true;
}

bool VkClient::processOpenURL(const std::string& url)
{
    m_log.record("processOpenURL " + url);
    return false;
}

// Callbacks already posted hold their own copies and still run after this.
void VkClient::resetForTesting()
{
    m_applicationId.clear();
    m_authorizationFailed = nullptr;
    m_accessToken = nullptr;
    m_test.reset();
    m_lastDialog.reset();
    m_log.clear();
}

} // namespace zx
