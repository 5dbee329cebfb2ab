#pragma once

#include "platform/services/StandInLog.h"

#include "platform/foundation/PlistValue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// The first social network's client. The network offers no desktop login
// here, so there is never an access token: logins and graph requests answer
// an error on the main loop. Everything asked is kept in the log. A test can
// put a scripted network in its place (setTestNetwork), which answers logins
// and requests as it is told.
class FacebookClient {
public:
    struct LoginResult {
        std::optional<std::string> error;
        bool cancelled { false };
        std::vector<std::string> grantedPermissions;
    };
    struct RequestError {
        int code { 0 };
        int subcode { 0 };
        std::string description;
    };
    // A scripted network: the current token (when `hasToken`) with its
    // permissions, what a login answers (its granted permissions become the
    // token's) and what a graph request answers (an error, else success).
    struct TestNetwork {
        bool hasToken { false };
        std::vector<std::string> tokenPermissions;
        LoginResult login;
        std::optional<RequestError> requestError;
    };
    using LoginHandler = std::function<void(const LoginResult&)>;
    using RequestHandler
        = std::function<void(const std::optional<PlistValue>& result, const std::optional<RequestError>& error)>;

    static FacebookClient& shared();

    bool hasAccessToken() const { return m_test && m_test->hasToken; }
    bool hasGrantedPermission(const std::string& permission) const;
    void logInWithPublishPermissions(const std::vector<std::string>& permissions, LoginHandler handler);
    void startGraphRequest(
        const std::string& path, const PlistDict& parameters, const std::string& method, RequestHandler handler);
    // A URL coming back from the network's login; never one of ours here.
    bool openURL(const std::string& url);

    const StandInLog& log() const { return m_log; }
    // The parameters of the last graph request.
    const PlistDict& lastRequestParameters() const { return m_lastParameters; }
    void setTestNetwork(std::optional<TestNetwork> network) { m_test = std::move(network); }
    void resetForTesting()
    {
        m_log.clear();
        m_test.reset();
        m_lastParameters.clear();
    }

private:
    mutable StandInLog m_log;
    std::optional<TestNetwork> m_test;
    PlistDict m_lastParameters;
};

} // namespace zx
