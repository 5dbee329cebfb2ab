#include "platform/services/FacebookClient.h"

#include "platform/runtime/RunLoop.h"

namespace zx {

namespace {
    constexpr const char* kNotAvailable = "Facebook is not available on this computer";
}

FacebookClient& FacebookClient::shared()
{
    static FacebookClient* client = new FacebookClient;
    return *client;
}

bool FacebookClient::hasGrantedPermission(const std::string& permission) const
{
    m_log.record("hasGrantedPermission " + permission);
    return false;
}

void FacebookClient::logInWithPublishPermissions(const std::vector<std::string>& permissions, LoginHandler handler)
{
    std::string list;
    for (const auto& permission : permissions)
        list += (list.empty() ? "" : ",") + permission;
    m_log.record("logInWithPublishPermissions " + list);
    if (handler)
        RunLoop::main().post([handler] { handler({ std::string(kNotAvailable), false, {} }); });
}

void FacebookClient::startGraphRequest(
    const std::string& path, const PlistDict& parameters, const std::string& method, RequestHandler handler)
{
    m_log.record("startGraphRequest " + method + " " + path + " " + std::to_string(parameters.size()));
    if (handler)
        RunLoop::main().post([handler] { handler(std::nullopt, RequestError { 0, 0, kNotAvailable }); });
}

bool FacebookClient::openURL(const std::string& url)
{
    m_log.record("openURL " + url);
    return false;
}

} // namespace zx
