/*
 * Keeps the sign-in state, scopes and handlers of a sharing client, and answers from a scripted
 * network when a test has set one. authenticate() decides m_signedIn, which openShareDialog() then
 * requires. Results reach the handlers through the main run loop, after the call that caused them
 * has returned. Refused URLs sit apart from the rest, under a lock of their own.
 */
#include "platform/services/GooglePlusClient.h"

#include "platform/base/NoDestructor.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>

namespace zx {

GooglePlusClient& GooglePlusClient::shared()
{
    static NoDestructor<GooglePlusClient> client;
    return *client;
}

bool GooglePlusClient::ShareDialog::open()
{
    // The dialog always asks the shared client, and only successful openings are counted.
    bool opened = GooglePlusClient::shared().openShareDialog(*this);
    if (opened)
        ++m_opened;
    return opened;
}

bool GooglePlusClient::openShareDialog(const ShareDialog& dialog)
{
    // Both are checked because m_signedIn stays set when the scripted network is taken away. A
    // refused opening calls no handler and logs nothing.
    if (!m_test || !m_signedIn)
        return false;
    m_log.record("openShareDialog " + dialog.prefillText());
    auto error = m_test->shareError;
    // The handler is copied into the task, so replacing it afterwards does not change who gets
    // this answer.
    if (auto handler = m_shareHandler)
        RunLoop::main().post([handler, error] { handler(error); });
    return true;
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
    if (m_test) {
        auto error = m_test->signInError;
        // A failed attempt also ends an earlier sign-in.
        m_signedIn = !error;
        if (auto handler = m_signInHandler)
            RunLoop::main().post([handler, error] { handler(error); });
        return;
    }
    if (auto handler = m_signInHandler)
        RunLoop::main().post([handler] { handler(std::string("Google+ sign-in is not available on this computer")); });
}

void GooglePlusClient::signOut()
{
    m_log.record("signOut");
    m_signedIn = false;
}

bool GooglePlusClient::handleURL(const std::string& url)
{
    std::lock_guard lock(m_refusedLock);
    // At most kKeptURLs stay: with eight held, the ninth pushes out the oldest.
    if (m_refusedURLs.size() == kKeptURLs)
        m_refusedURLs.pop_front();
    m_refusedURLs.push_back(url.substr(0, kMaxKeptURLLength));
    return false;
}

std::vector<std::string> GooglePlusClient::refusedURLs() const
{
    std::lock_guard lock(m_refusedLock);
    return { m_refusedURLs.begin(), m_refusedURLs.end() };
}

void GooglePlusClient::resetForTesting()
{
    m_clientID.clear();
    m_scopes.clear();
    m_signInHandler = nullptr;
    m_shareHandler = nullptr;
    m_signedIn = false;
    m_test.reset();
    m_dialog = {};
    m_log.clear();
    std::lock_guard lock(m_refusedLock);
    m_refusedURLs.clear();
}

} // namespace zx
