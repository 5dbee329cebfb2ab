#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// One running application per user. The first program start listens on a
// Unix socket in $XDG_RUNTIME_DIR (mode 0600, this user's peers only); a
// later start hands its URL (a widget's "ZephyrixClock://daywidget", or just
// the scheme to bring the window forward) to the running one and exits.
//
// The socket is an entry for other programs, so it takes only what the
// application's own URL routes can use: a URL of the application's scheme, at
// most kMaxURLLength bytes, printable, one per connection, said within
// kConnectionTime of connecting. Connections are served side by side, so a
// slow one never keeps another start waiting.
//
// The hand-over goes only through a folder this user owns and no one else may
// enter (checked, not assumed: without $XDG_RUNTIME_DIR the folder lies in the
// shared temporary folder, where another user may have made it first), only
// to a listener of this user, and a stale socket is the only thing it ever
// removes. When any of that does not hold, unusableReason() says why and the
// program runs on its own, without the hand-over.
class SingleInstance {
public:
    static constexpr std::size_t kMaxURLLength = 2048;
    static constexpr const char* kSocketName = "zephyrixclock.socket";
    static constexpr std::chrono::milliseconds kConnectionTime { 3000 };
    // Connections served at once; later ones wait in the listen queue.
    static constexpr std::size_t kMaxConnections = 8;

    using URLHandler = std::function<void(const std::string& url)>;
    // Unusable: this start may not use the hand-over (see unusableReason);
    // nothing was sent.
    enum class HandOff { Taken, Refused, NoInstance, Unusable };

    // `scheme` without "://"; `folder` defaults to $XDG_RUNTIME_DIR (or a
    // private folder under the temporary folder when that is not set, made
    // here with mode 0700).
    explicit SingleInstance(std::string scheme, std::string folder = {});
    ~SingleInstance(); // stops listening and removes the socket
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    const std::string& socketPath() const { return m_socketPath; }
    // Why this start cannot use the hand-over, as a sentence for the user;
    // empty while it can.
    const std::string& unusableReason() const { return m_unusable; }

    // Gives the URL to a running instance: Taken when it accepted it, Refused
    // when it answered no, NoInstance when none listens.
    HandOff handOff(const std::string& url);
    // Becomes the running instance: accepted URLs go to `handler` on a
    // listening thread (the caller hands them to its main loop). False when
    // another instance already listens, or when the hand-over is unusable
    // (unusableReason then says why).
    bool listen(URLHandler handler);
    bool isListening() const { return m_listenFd >= 0; }

    // Whether the socket takes this text (the rules above).
    bool acceptsURL(const std::string& url) const;
    // The same rules for any other way in (the session bus).
    static bool isAcceptableURL(const std::string& scheme, const std::string& url);

private:
    struct Connection;

    static int millisecondsToFirstDeadline(const std::vector<Connection>& connections);
    bool clearSocketPath();
    void serve();
    void acceptConnection(std::vector<Connection>& connections);
    bool receive(Connection& connection);
    void answer(Connection& connection);

    std::string m_scheme;
    std::string m_socketPath;
    std::string m_unusable;
    int m_listenFd { -1 };
    int m_wakeFds[2] { -1, -1 };
    URLHandler m_handler;
    std::thread m_thread;
};
