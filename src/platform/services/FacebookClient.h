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
// an error on the main loop. Everything asked is kept in the log.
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
    using LoginHandler = std::function<void(const LoginResult&)>;
    using RequestHandler
        = std::function<void(const std::optional<PlistValue>& result, const std::optional<RequestError>& error)>;

    static FacebookClient& shared();

    bool hasAccessToken() const { return false; }
    bool hasGrantedPermission(const std::string& permission) const;
    void logInWithPublishPermissions(const std::vector<std::string>& permissions, LoginHandler handler);
    void startGraphRequest(
        const std::string& path, const PlistDict& parameters, const std::string& method, RequestHandler handler);
    // A URL coming back from the network's login; never one of ours here.
    bool openURL(const std::string& url);

    const StandInLog& log() const { return m_log; }
    void resetForTesting() { m_log.clear(); }

private:
    mutable StandInLog m_log;
};

} // namespace zx
