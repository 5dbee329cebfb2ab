/*
 * Answers login and graph calls for a client that has no network of its own. Each such call is
 * logged, then takes one of two paths: the scripted network in m_test, when a test has set one, or
 * a fixed "not available" error. Handlers are never called from inside the call; they are posted
 * to the main run loop.
 */
#include "platform/services/FacebookClient.h"

#include "platform/base/NoDestructor.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>

namespace zx {

namespace {
    constexpr const char* kNotAvailable = "Facebook is not available on this computer";
}

FacebookClient& FacebookClient::shared()
{
    static NoDestructor<FacebookClient> client;
    return *client;
}

bool FacebookClient::hasGrantedPermission(const std::string& permission) const
{
    m_log.record("hasGrantedPermission " + permission);
    // Also guards the dereference of m_test below, since a token exists only while a scripted
    // network is set.
    if (!hasAccessToken())
        return false;
    const auto& granted = m_test->tokenPermissions;
    return std::find(granted.begin(), granted.end(), permission) != granted.end();
}

void FacebookClient::logInWithPublishPermissions(const std::vector<std::string>& permissions, LoginHandler handler)
{
    std::string list;
    for (const auto& permission : permissions)
        list += (list.empty() ? "" : ",") + permission;
    m_log.record("logInWithPublishPermissions " + list);
    if (m_test) {
        // Copied because the posted handler runs after this call returns, when m_test may have
        // been replaced or reset.
        LoginResult result = m_test->login;
        if (!result.error && !result.cancelled) {
            // The token is updated before the handler is posted, so the handler already sees the
            // new permissions. An error or a cancelled login leaves the earlier token as it was.
            m_test->hasToken = true;
            m_test->tokenPermissions = result.grantedPermissions;
        }
        if (handler)
            RunLoop::main().post([handler, result] { handler(result); });
        return;
    }
    if (handler)
        RunLoop::main().post([handler] { handler({ std::string(kNotAvailable), false, {} }); });
}

void FacebookClient::startGraphRequest(
    const std::string& path, const PlistDict& parameters, const std::string& method, RequestHandler handler)
{
    m_log.record("startGraphRequest " + method + " " + path + " " + std::to_string(parameters.size()));
    // Kept whether the request then succeeds or fails.
    m_lastParameters = parameters;
    if (m_test) {
        auto error = m_test->requestError;
        if (handler && error)
            RunLoop::main().post([handler, error] { handler(std::nullopt, error); });
        else if (handler)
            RunLoop::main().post([handler] {
                handler(PlistValue(PlistDict { { "id", PlistValue("1") } }), std::nullopt);
            });
        return;
    }
    if (handler)
        RunLoop::main().post([handler] { handler(std::nullopt, RequestError { 0, 0, kNotAvailable }); });
}

bool FacebookClient::openURL(const std::string& url)
{
    m_log.record("openURL " + url);
    return false;
}

} // namespace zx
