#include "app/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Answers of the running instance, one line each.
constexpr const char* kTakenAnswer = "ok\n";
constexpr const char* kRefusedAnswer = "no\n";
// How long either side waits for the other before giving up.
constexpr int kTimeoutMilliseconds = 2000;

std::string defaultFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/zephyrixclock-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void setTimeouts(int fd)
{
    timeval limit { kTimeoutMilliseconds / 1000, (kTimeoutMilliseconds % 1000) * 1000 };
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

int connectTo(const std::string& path)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    setTimeouts(fd);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& text)
{
    size_t sent = 0;
    while (sent < text.size()) {
        ssize_t count = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += size_t(count);
    }
    return true;
}

// Reads until the peer stops writing, or one byte more than `limit`.
std::string receiveUpTo(int fd, size_t limit)
{
    std::string text;
    char buffer[512];
    while (text.size() <= limit) {
        ssize_t count = recv(fd, buffer, std::min(sizeof buffer, limit + 1 - text.size()), 0);
        if (count <= 0)
            break;
        text.append(buffer, size_t(count));
    }
    return text;
}

bool startsWithScheme(const std::string& url, const std::string& scheme)
{
    std::string prefix = scheme + "://";
    if (url.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

}

SingleInstance::SingleInstance(std::string scheme, std::string folder)
    : m_scheme(std::move(scheme))
{
    m_socketPath = (folder.empty() ? defaultFolder() : folder) + "/" + kSocketName;
}

SingleInstance::~SingleInstance()
{
    if (m_listenFd < 0)
        return;
    char wake = 1;
    [[maybe_unused]] auto ignored = write(m_wakeFds[1], &wake, 1);
    if (m_thread.joinable())
        m_thread.join();
    close(m_listenFd);
    close(m_wakeFds[0]);
    close(m_wakeFds[1]);
    unlink(m_socketPath.c_str());
}

bool SingleInstance::acceptsURL(const std::string& url) const
{
    if (url.size() > kMaxURLLength || !startsWithScheme(url, m_scheme))
        return false;
    // Printable ASCII only: a URL is percent-encoded, and this keeps control
    // characters and stray bytes out of logs and routes.
    return std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

SingleInstance::HandOff SingleInstance::handOff(const std::string& url) const
{
    int fd = connectTo(m_socketPath);
    if (fd < 0)
        return HandOff::NoInstance;
    bool sent = sendAll(fd, url);
    shutdown(fd, SHUT_WR);
    std::string reply = sent ? receiveUpTo(fd, 16) : std::string();
    close(fd);
    return reply == kTakenAnswer ? HandOff::Taken : HandOff::Refused;
}

bool SingleInstance::listen(URLHandler handler)
{
    if (m_listenFd >= 0)
        return true;
    // A socket that answers belongs to a running instance; one that does not
    // was left behind by an instance that died, and is replaced.
    if (int running = connectTo(m_socketPath); running >= 0) {
        close(running);
        return false;
    }
    unlink(m_socketPath.c_str());
    sockaddr_un address;
    if (!fillAddress(m_socketPath, address))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Made with mode 0600 from the start, not widened and narrowed later.
    mode_t previous = umask(0177);
    bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(previous);
    if (!bound || ::listen(fd, 8) != 0 || pipe2(m_wakeFds, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    chmod(m_socketPath.c_str(), 0600);
    m_listenFd = fd;
    m_handler = std::move(handler);
    m_thread = std::thread([this] { serve(); });
    return true;
}

void SingleInstance::serve()
{
    for (;;) {
        pollfd fds[2] = { { m_listenFd, POLLIN, 0 }, { m_wakeFds[0], POLLIN, 0 } };
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        int connection = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        setTimeouts(connection);
        answer(connection);
        close(connection);
    }
}

void SingleInstance::answer(int connection)
{
    // Only programs of the same user may steer the application.
    ucred peer {};
    socklen_t length = sizeof peer;
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
        sendAll(connection, kRefusedAnswer);
        return;
    }
    std::string url = receiveUpTo(connection, kMaxURLLength);
    if (!acceptsURL(url)) {
        sendAll(connection, kRefusedAnswer);
        return;
    }
    sendAll(connection, kTakenAnswer);
    if (m_handler)
        m_handler(url);
}
