#include "platform/services/GooglePlusClient.h"

#include "platform/runtime/RunLoop.h"

#include <algorithm>

namespace zx {

GooglePlusClient& GooglePlusClient::shared()
{
    static GooglePlusClient* client = new GooglePlusClient;
    return *client;
}

bool GooglePlusClient::ShareDialog::open()
{
    return false;
}

void GooglePlusClient::setScopes(std::vector<std::string> scopes)
{
    m_log.record("setScopes " + std::to_string(scopes.size()));
    m_scopes = std::move(scopes);
}

void GooglePlusClient::addScope(const std::string& scope)
{
    if (std::find(m_scopes.begin(), m_scopes.end(), scope) != m_scopes.end())
        return;
    m_log.record("addScope " + scope);
    m_scopes.push_back(scope);
}

void GooglePlusClient::authenticate()
{
    m_log.record("authenticate");
    if (auto handler = m_signInHandler)
        RunLoop::main().post([handler] { handler(std::string("Google+ sign-in is not available on this computer")); });
}

void GooglePlusClient::signOut()
{
    m_log.record("signOut");
}

bool GooglePlusClient::handleURL(const std::string& url)
{
    m_log.record("handleURL " + url);
    return false;
}

void GooglePlusClient::resetForTesting()
{
    m_clientID.clear();
    m_scopes.clear();
    m_signInHandler = nullptr;
    m_dialog = {};
    m_log.clear();
}

} // namespace zx
