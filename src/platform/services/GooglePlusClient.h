#pragma once

#include "platform/services/StandInLog.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// The second social network's sign-in and share services. There is no
// sign-in here: signing in answers an error and the share dialog does not
// open. The client keeps its scopes and what the dialog was given. A test can
// put a scripted network in its place (setTestNetwork): signing in then
// answers its sign-in error (none: signed in), and an opened dialog finishes
// with its share error (none: shared).
class GooglePlusClient {
public:
    using SignInHandler = std::function<void(const std::optional<std::string>& error)>;
    using ShareHandler = std::function<void(const std::optional<std::string>& error)>;
    struct TestNetwork {
        std::optional<std::string> signInError;
        std::optional<std::string> shareError;
    };

    class ShareDialog {
    public:
        void setPrefillText(std::string text) { m_text = std::move(text); }
        void setURLToShare(std::string url) { m_url = std::move(url); }
        void attachImage(std::vector<std::uint8_t> png) { m_image = std::move(png); }
        const std::string& prefillText() const { return m_text; }
        const std::string& urlToShare() const { return m_url; }
        const std::vector<std::uint8_t>& image() const { return m_image; }
        // False: the dialog cannot open without a signed-in user.
        bool open();
        int openCount() const { return m_opened; }

    private:
        std::string m_text;
        std::string m_url;
        std::vector<std::uint8_t> m_image;
        int m_opened { 0 };
    };

    static GooglePlusClient& shared();

    // The program's sign-in client identifier at the provider.
    const std::string& clientID() const { return m_clientID; }
    void setClientID(std::string clientID) { m_clientID = std::move(clientID); }
    const std::vector<std::string>& scopes() const { return m_scopes; }
    void setScopes(std::vector<std::string> scopes);
    void addScope(const std::string& scope);
    const SignInHandler& signInHandler() const { return m_signInHandler; }
    void setSignInHandler(SignInHandler handler) { m_signInHandler = std::move(handler); }
    const ShareHandler& shareHandler() const { return m_shareHandler; }
    void setShareHandler(ShareHandler handler) { m_shareHandler = std::move(handler); }
    void authenticate();
    void signOut();
    bool isSignedIn() const { return m_signedIn; }
    ShareDialog& nativeShareDialog() { return m_dialog; }
    // Every URL that none of the application's routes takes comes here; none
    // is a sign-in answer, so each is refused. The last few are kept for
    // diagnostics (each cut to kMaxKeptURLLength bytes): a stream of URLs must
    // not grow the process.
    bool handleURL(const std::string& url);
    static constexpr std::size_t kKeptURLs = 8;
    static constexpr std::size_t kMaxKeptURLLength = 2048;
    std::vector<std::string> refusedURLs() const;

    const StandInLog& log() const { return m_log; }
    void setTestNetwork(std::optional<TestNetwork> network) { m_test = std::move(network); }
    void resetForTesting();

private:
    bool openShareDialog(const ShareDialog& dialog);

    std::optional<TestNetwork> m_test;
    ShareHandler m_shareHandler;
    bool m_signedIn { false };
    std::string m_clientID;
    std::vector<std::string> m_scopes;
    SignInHandler m_signInHandler;
    ShareDialog m_dialog;
    StandInLog m_log;
    mutable std::mutex m_refusedLock;
    std::deque<std::string> m_refusedURLs;
};

} // namespace zx
