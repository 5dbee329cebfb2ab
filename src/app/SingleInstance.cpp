#include "app/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Answers of the running instance, one line each.
constexpr const char* kTakenAnswer = "ok\n";
constexpr const char* kRefusedAnswer = "no\n";
// How long a start waits for the running instance at each step: longer than
// the instance gives any connection, so that a start queued behind slow ones
// is still answered.
constexpr int kTimeoutMilliseconds = 5000;
static_assert(kTimeoutMilliseconds > SingleInstance::kConnectionTime.count());

using InstanceClock = std::chrono::steady_clock;

// $XDG_RUNTIME_DIR, or this user's folder under the temporary folder, made
// here when it is missing. Whatever it is, it is checked before any use: in
// the temporary folder another user may have made it first.
std::string defaultInstanceFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/zephyrixclock-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

// Why the folder may not carry the socket, empty when it may: a folder (not a
// link to one) of this user that no one else may enter, so that no one else
// can listen in it or replace what is there.
std::string instanceFolderProblem(const std::string& folder)
{
    struct stat info { };
    if (lstat(folder.c_str(), &info) != 0)
        return "the folder " + folder + " cannot be used (" + std::strerror(errno) + ")";
    if (!S_ISDIR(info.st_mode))
        return folder + " is not a folder";
    if (info.st_uid != geteuid())
        return "the folder " + folder + " belongs to another user";
    if ((info.st_mode & 077) != 0)
        return "the folder " + folder + " is open to other users";
    return {};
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

// The connected socket, or -1 with errno telling why there is none.
int connectTo(const std::string& path)
{
    sockaddr_un address;
    if (!fillAddress(path, address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    setTimeouts(fd);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Whether the other end runs as this user: for a listener, the user it
// listened as; for a caller, the user it connected as.
bool peerIsThisUser(int fd)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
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

// A connection being served: what it said so far and until when it may talk.
struct SingleInstance::Connection {
    int fd { -1 };
    std::string received;
    InstanceClock::time_point deadline;
    bool complete { false }; // the peer stopped writing
};

// The poll timeout that wakes the listener at the first connection's deadline.
int SingleInstance::millisecondsToFirstDeadline(const std::vector<Connection>& connections)
{
    if (connections.empty())
        return -1;
    auto first = std::min_element(connections.begin(), connections.end(), [](const Connection& a, const Connection& b) {
        return a.deadline < b.deadline;
    })->deadline;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(first - InstanceClock::now());
    return int(std::max<std::int64_t>(left.count(), 0));
}

SingleInstance::SingleInstance(std::string scheme, std::string folder)
    : m_scheme(std::move(scheme))
{
    std::string chosen = folder.empty() ? defaultInstanceFolder() : folder;
    m_socketPath = chosen + "/" + kSocketName;
    m_unusable = instanceFolderProblem(chosen);
    sockaddr_un address;
    if (m_unusable.empty() && !fillAddress(m_socketPath, address))
        m_unusable = "the socket path " + m_socketPath + " is too long";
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
    return isAcceptableURL(m_scheme, url);
}

bool SingleInstance::isAcceptableURL(const std::string& scheme, const std::string& url)
{
    if (url.size() > kMaxURLLength || !startsWithScheme(url, scheme))
        return false;
    // Printable ASCII only: a URL is percent-encoded, and this keeps control
    // characters and stray bytes out of logs and routes.
    return std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

SingleInstance::HandOff SingleInstance::handOff(const std::string& url)
{
    if (!m_unusable.empty())
        return HandOff::Unusable;
    int fd = connectTo(m_socketPath);
    if (fd < 0)
        return HandOff::NoInstance;
    // The URL may carry what the user is doing: it goes to this user's
    // instance only, as the instance takes URLs from this user only.
    if (!peerIsThisUser(fd)) {
        close(fd);
        m_unusable = "another user listens on " + m_socketPath;
        return HandOff::Unusable;
    }
    bool sent = sendAll(fd, url);
    shutdown(fd, SHUT_WR);
    std::string reply = sent ? receiveUpTo(fd, 16) : std::string();
    close(fd);
    return reply == kTakenAnswer ? HandOff::Taken : HandOff::Refused;
}

// Makes room for the socket. Only a socket nobody answers on (one an instance
// left behind when it died) is removed: anything else at the path is not ours
// to delete. False when another instance listens there, or when the path
// holds something else (m_unusable then says so).
bool SingleInstance::clearSocketPath()
{
    struct stat info { };
    if (lstat(m_socketPath.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return true;
        m_unusable = "the socket path " + m_socketPath + " cannot be used (" + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISSOCK(info.st_mode)) {
        m_unusable = m_socketPath + " is not a socket and is left as it is";
        return false;
    }
    if (int running = connectTo(m_socketPath); running >= 0) {
        close(running);
        return false;
    }
    // Any other failure (a full listen queue) may be an instance that is busy.
    if (errno != ECONNREFUSED)
        return false;
    unlink(m_socketPath.c_str());
    return true;
}

bool SingleInstance::listen(URLHandler handler)
{
    if (m_listenFd >= 0)
        return true;
    if (!m_unusable.empty() || !clearSocketPath())
        return false;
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

// One thread serves every connection side by side, each until it has said
// its URL or its time is up, so that no connection waits for another.
void SingleInstance::serve()
{
    std::vector<Connection> connections;
    for (;;) {
        short listening = connections.size() < kMaxConnections ? POLLIN : 0;
        std::vector<pollfd> fds { { m_wakeFds[0], POLLIN, 0 }, { m_listenFd, listening, 0 } };
        for (const auto& connection : connections)
            fds.push_back({ connection.fd, POLLIN, 0 });
        if (poll(fds.data(), fds.size(), millisecondsToFirstDeadline(connections)) < 0)
            continue;
        if (fds[0].revents)
            break;
        auto now = InstanceClock::now();
        for (size_t i = 0; i < connections.size(); ++i) {
            bool talking = !fds[i + 2].revents || receive(connections[i]);
            if (!talking || now >= connections[i].deadline)
                answer(connections[i]);
        }
        std::erase_if(connections, [](const Connection& connection) { return connection.fd < 0; });
        if (fds[1].revents & POLLIN)
            acceptConnection(connections);
    }
    for (const auto& connection : connections)
        close(connection.fd);
}

void SingleInstance::acceptConnection(std::vector<Connection>& connections)
{
    int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    // Only programs of the same user may steer the application.
    if (!peerIsThisUser(fd)) {
        sendAll(fd, kRefusedAnswer);
        close(fd);
        return;
    }
    connections.push_back({ fd, {}, InstanceClock::now() + kConnectionTime });
}

// Takes what the connection has to read; false once it has said all it will
// (it stopped writing, failed, or said more than a URL may be).
bool SingleInstance::receive(Connection& connection)
{
    char buffer[512];
    ssize_t count = recv(connection.fd, buffer, sizeof buffer, 0);
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (count <= 0) {
        connection.complete = count == 0;
        return false;
    }
    connection.received.append(buffer, size_t(count));
    return connection.received.size() <= kMaxURLLength;
}

// Only a URL said whole, within its time, is taken.
void SingleInstance::answer(Connection& connection)
{
    bool taken = connection.complete && acceptsURL(connection.received);
    sendAll(connection.fd, taken ? kTakenAnswer : kRefusedAnswer);
    close(connection.fd);
    connection.fd = -1;
    if (taken && m_handler)
        m_handler(connection.received);
}
