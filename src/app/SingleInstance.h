#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// One running application per user. The first program start listens on a
// Unix socket in $XDG_RUNTIME_DIR (mode 0600, this user's peers only); a
// later start hands its URL (a widget's "ZephyrixClock://daywidget", or just
// the scheme to bring the window forward) to the running one and exits.
//
// The socket is an entry for other programs, so it takes only what the
// application's own URL routes can use: a URL of the application's scheme, at
// most kMaxURLLength bytes, printable, one per connection.
class SingleInstance {
public:
    static constexpr std::size_t kMaxURLLength = 2048;
    static constexpr const char* kSocketName = "zephyrixclock.socket";

    using URLHandler = std::function<void(const std::string& url)>;
    enum class HandOff { Taken, Refused, NoInstance };

    // `scheme` without "://"; `folder` defaults to $XDG_RUNTIME_DIR (or a
    // private folder under the temporary folder when that is not set).
    explicit SingleInstance(std::string scheme, std::string folder = {});
    ~SingleInstance(); // stops listening and removes the socket
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    const std::string& socketPath() const { return m_socketPath; }

    // Gives the URL to a running instance: Taken when it accepted it, Refused
    // when it answered no, NoInstance when none listens.
    HandOff handOff(const std::string& url) const;
    // Becomes the running instance: accepted URLs go to `handler` on a
    // listening thread (the caller hands them to its main loop). False when
    // another instance already listens or the socket cannot be made.
    bool listen(URLHandler handler);
    bool isListening() const { return m_listenFd >= 0; }

    // Whether the socket takes this text (the rules above).
    bool acceptsURL(const std::string& url) const;

private:
    void serve();
    void answer(int connection);

    std::string m_scheme;
    std::string m_socketPath;
    int m_listenFd { -1 };
    int m_wakeFds[2] { -1, -1 };
    URLHandler m_handler;
    std::thread m_thread;
};
