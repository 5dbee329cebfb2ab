/*
 * Runs a loopback HTTP server: an accept thread gives each connection its own thread, which reads
 * and parses one request, passes it to the handler as an exchange and finally closes the socket.
 * The exchange's answering methods set m_done, which turns later respond calls into no-ops and
 * tells serve() that no fallback answer is due. They only shut the socket down; the descriptor
 * itself is closed in serve(). Stopping relies on m_stopping, which the accept loop and the
 * connection threads poll, and on an eventfd that wakes the accept loop at once.
 */
#include "sample-service/SampleHttpServer.h"

#include "sample-service/SampleText.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zx {

namespace {

    constexpr std::size_t maximumHeadSize = 256 * 1024;
    constexpr std::size_t maximumBodySize = 16 * 1024 * 1024;
    constexpr int readTimeoutMilliseconds = 10000;

    using sampletext::lowered;

    std::string trimmed(const std::string& text)
    {
        auto begin = text.find_first_not_of(" \t");
        if (begin == std::string::npos)
            return {};
        // "\r" counts as blank only at the end, where a stray line ending may remain.
        auto end = text.find_last_not_of(" \t\r");
        return text.substr(begin, end - begin + 1);
    }

    const char* reasonPhrase(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
        }
    }

    // Reads until `complete` holds, the peer closes, the server stops or the
    // time is up.
    bool readUntil(int fd, std::string& buffer, const std::function<bool()>& complete, std::size_t limit,
        const std::atomic<bool>& stopping)
    {
        char chunk[16384];
        while (!complete()) {
            // Checked before each read, so the buffer can pass the limit by up to one chunk before
            // the request is refused.
            if (buffer.size() > limit)
                return false;
            // Waiting in steps of 100 ms lets a stopping server be noticed within about one step.
            // The count starts again after each chunk, so the 10000 ms bound one silence (100
            // empty steps), not the whole request.
            int waited = 0;
            pollfd entry { fd, POLLIN, 0 };
            while (poll(&entry, 1, 100) == 0) {
                waited += 100;
                if (stopping || waited >= readTimeoutMilliseconds)
                    return false;
            }
            ssize_t count = recv(fd, chunk, sizeof chunk, 0);
            if (count <= 0)
                return false;
            buffer.append(chunk, static_cast<std::size_t>(count));
        }
        return true;
    }

    bool peerGone(int fd)
    {
        pollfd entry { fd, POLLIN | POLLRDHUP, 0 };
        if (poll(&entry, 1, 0) <= 0)
            return false;
        if (entry.revents & (POLLRDHUP | POLLHUP | POLLERR))
            return true;
        // Input may be waiting, or the end of the stream. Peeking tells them apart without
        // consuming a byte: recv returns 0 only at the end.
        char byte;
        return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

} // namespace

std::string SampleHttpExchange::header(const std::string& name) const
{
    for (auto& [key, value] : headers) {
        if (lowered(key) == lowered(name))
            return value;
    }
    return {};
}

bool SampleHttpExchange::sendAll(const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the process.
        ssize_t count = send(m_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

std::string SampleHttpExchange::head(int status, const std::string& contentType, std::size_t length,
    const std::vector<std::pair<std::string, std::string>>& extraHeaders) const
{
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    text += "Server: zx-sample-service\r\n";
    if (!contentType.empty())
        text += "Content-Type: " + contentType + "\r\n";
    // The length is what the caller announces, not what is sent: respondTruncated and replies to
    // HEAD depend on the two differing.
    text += "Content-Length: " + std::to_string(length) + "\r\n";
    for (auto& [name, value] : extraHeaders)
        text += name + ": " + value + "\r\n";
    return text + "Connection: close\r\n\r\n";
}

void SampleHttpExchange::close()
{
    if (m_done)
        return;
    m_done = true;
    // Ends only the sending side. The descriptor must stay open, because serve() still drains and
    // closes it.
    shutdown(m_fd, SHUT_WR);
}

void SampleHttpExchange::respond(int status, const std::string& contentType, const std::string& body,
    const std::vector<std::pair<std::string, std::string>>& extraHeaders)
{
    if (m_done)
        return;
    m_status = status;
    bool headOnly = method == "HEAD";
    // A HEAD request gets the length the body would have, but no body.
    sendAll(head(status, contentType, body.size(), extraHeaders) + (headOnly ? std::string() : body));
    close();
}

void SampleHttpExchange::respondTruncated(
    int status, const std::string& contentType, const std::string& body, std::size_t sentBytes)
{
    if (m_done)
        return;
    m_status = status;
    sendAll(head(status, contentType, body.size(), {}) + body.substr(0, std::min(sentBytes, body.size())));
    close();
}

void SampleHttpExchange::respondUntilClosed(int status, const std::string& contentType,
    const std::function<std::string()>& nextPiece, const std::function<bool()>& stillSending)
{
    if (m_done)
        return;
    m_status = status;
    // Written out here because head() always adds a Content-Length, and this answer must not have
    // one. The head is the first piece to be sent; nextPiece is asked only once it has gone out
    // whole.
    std::string unsent = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status)
        + "\r\nServer: zx-sample-service\r\nContent-Type: " + contentType + "\r\nConnection: close\r\n\r\n";
    std::size_t offset = 0;
    while (stillSending()) {
        if (offset == unsent.size()) {
            unsent = nextPiece();
            offset = 0;
        }
        // Never blocked in a send: the limit and a stopping server must be heard.
        pollfd entry { m_fd, POLLOUT, 0 };
        if (poll(&entry, 1, 50) <= 0)
            continue;
        if (entry.revents & (POLLERR | POLLHUP))
            break;
        ssize_t count = send(m_fd, unsent.data() + offset, unsent.size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        // An empty string from nextPiece also ends the answer, since sending zero bytes returns 0.
        if (count <= 0)
            break;
        offset += static_cast<std::size_t>(count);
    }
    close();
}

void SampleHttpExchange::respondTrickling(int status, const std::string& contentType, const std::string& body,
    double pauseSeconds, const std::function<bool()>& stillSending, bool promptHead)
{
    if (m_done)
        return;
    m_status = status;
    std::string answerHead = head(status, contentType, body.size(), {});
    std::string whole = answerHead + (method == "HEAD" ? std::string() : body);
    // A view into whole, so dropping the head below moves no data. For HEAD with promptHead
    // nothing is left to trickle and the loop does not run.
    std::string_view trickled = whole;
    if (promptHead) {
        if (send(m_fd, answerHead.data(), answerHead.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answerHead.size())) {
            close();
            return;
        }
        trickled.remove_prefix(answerHead.size());
    }
    // Whole milliseconds, at least 1: 0.25 gives 250, while 0.0004 would be cut to 0 and is raised
    // to 1. The total time grows with the size, so 1000 bytes at 250 take over four minutes.
    int pause = std::max(1, static_cast<int>(pauseSeconds * 1000));
    for (char byte : trickled) {
        // The pause is spent listening, so that a client that went away ends it.
        pollfd entry { m_fd, POLLRDHUP, 0 };
        if (poll(&entry, 1, pause) > 0 || !stillSending() || peerGone(m_fd))
            break;
        if (send(m_fd, &byte, 1, MSG_NOSIGNAL) != 1)
            break;
    }
    close();
}

void SampleHttpExchange::dropConnection()
{
    if (m_done)
        return;
    m_done = true;
    // A zero linger time makes the close a reset instead of an orderly end.
    linger hard { 1, 0 };
    setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    shutdown(m_fd, SHUT_RDWR);
}

void SampleHttpExchange::holdWithoutAnswer(double limitSeconds, const std::function<bool()>& stillWaiting)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (std::chrono::steady_clock::now() < deadline && stillWaiting() && !peerGone(m_fd)) {
        pollfd entry { m_fd, POLLRDHUP, 0 };
        poll(&entry, 1, 50);
    }
    // Marks the exchange as answered, so that serve() does not send its 500 after the wait.
    m_done = true;
    shutdown(m_fd, SHUT_RDWR);
}

SampleHttpServer::SampleHttpServer(Handler handler)
    : m_handler(std::move(handler))
{ }

SampleHttpServer::~SampleHttpServer()
{
    stop();
}

int SampleHttpServer::start(int port)
{
    // Starting again first ends an earlier run; on a server that is not running this does nothing.
    stop();
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return -1;
    int yes = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname replaces the requested port with the bound one, which is how port 0 yields the
    // port the system picked.
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listenFd, 256) != 0
        || getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return -1;
    }
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Must be cleared before the thread starts, or the accept loop would leave at once after an
    // earlier stop.
    m_stopping = false;
    m_running = true;
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return ntohs(address.sin_port);
}

void SampleHttpServer::stop()
{
    if (!m_running)
        return;
    // The order matters. The flag is set before the wake-up, and the accept thread is joined
    // before the list is taken, so no connection can be added afterwards. The descriptors are
    // closed last, when no thread polls them any more. Since this waits for running handlers to
    // return, it must not be called from one: that thread would join itself.
    m_stopping = true;
    uint64_t one = 1;
    [[maybe_unused]] auto written = write(m_wakeFd, &one, sizeof one);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::list<Connection> connections;
    {
        std::lock_guard guard(m_connectionsLock);
        // Swapping a std::list keeps its nodes in place, so the references held by the connection
        // threads stay valid. The joins then run without the lock.
        connections.swap(m_connections);
    }
    for (auto& connection : connections) {
        if (connection.thread.joinable())
            connection.thread.join();
    }
    ::close(m_listenFd);
    ::close(m_wakeFd);
    m_listenFd = m_wakeFd = -1;
    m_running = false;
}

void SampleHttpServer::reapFinished()
{
    std::lock_guard guard(m_connectionsLock);
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if (it->finished) {
            // finished is set as the thread's last step, so this join hardly waits.
            it->thread.join();
            it = m_connections.erase(it);
        } else {
            ++it;
        }
    }
}

void SampleHttpServer::acceptLoop()
{
    while (!m_stopping) {
        pollfd entries[2] = { { m_listenFd, POLLIN, 0 }, { m_wakeFd, POLLIN, 0 } };
        // The one-second timeout is there for an idle server: without new connections, this is
        // where finished threads are collected.
        if (poll(entries, 2, 1000) <= 0) {
            reapFinished();
            continue;
        }
        if (entries[1].revents)
            break;
        int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        int yes = 1;
        // Without this, small writes could be held back and merged, which would spoil the
        // byte-by-byte pace of respondTrickling.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        reapFinished();
        std::lock_guard guard(m_connectionsLock);
        // The thread keeps a reference to its list entry to set finished, so entries must not
        // move; a std::list guarantees that. A thread that ends very early is still not reaped too
        // soon, because reaping happens on this same accept thread, after the assignment.
        auto& connection = m_connections.emplace_back();
        connection.thread = std::thread([this, fd, &connection] {
            serve(fd);
            connection.finished = true;
        });
    }
}

void SampleHttpServer::serve(int fd)
{
    SampleHttpExchange exchange;
    exchange.m_fd = fd;
    std::string buffer;
    std::size_t headEnd = std::string::npos;
    // The predicate also records where the head ends. One read may bring body bytes along with the
    // head, so the buffer can reach past headEnd.
    bool ok = readUntil(
        fd, buffer, [&] { return (headEnd = buffer.find("\r\n\r\n")) != std::string::npos; }, maximumHeadSize,
        m_stopping);
    if (ok) {
        std::string head = buffer.substr(0, headEnd);
        std::size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        // The target is everything between the first and the last space, so spaces inside it
        // survive. In "GET /a?b HTTP/1.1" the spaces are at 3 and 8, which gives "/a?b". A line
        // with fewer than two spaces is refused.
        auto firstSpace = requestLine.find(' ');
        auto lastSpace = requestLine.rfind(' ');
        if (firstSpace == std::string::npos || lastSpace <= firstSpace) {
            ok = false;
        } else {
            exchange.method = requestLine.substr(0, firstSpace);
            exchange.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
        }
        std::size_t position = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (ok && position < head.size()) {
            std::size_t end = head.find("\r\n", position);
            std::string line = head.substr(position, end == std::string::npos ? std::string::npos : end - position);
            auto colon = line.find(':');
            // A line without a colon is skipped, not treated as an error.
            if (colon != std::string::npos)
                exchange.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
            position = end == std::string::npos ? head.size() : end + 2;
        }
    }
    if (ok) {
        // A missing header reads as an empty string, which strtoull turns into 0, so such a
        // request has an empty body and nothing more is awaited.
        std::size_t length
            = static_cast<std::size_t>(std::strtoull(exchange.header("Content-Length").c_str(), nullptr, 10));
        // Starts with the part of the body that came with the head; readUntil then adds the rest,
        // and resize cuts off bytes beyond the announced length.
        exchange.body = buffer.substr(headEnd + 4);
        if (length > maximumBodySize)
            ok = false;
        else
            ok = readUntil(
                fd, exchange.body, [&] { return exchange.body.size() >= length; }, maximumBodySize, m_stopping);
        if (ok)
            exchange.body.resize(length);
    }
    if (ok) {
        m_handler(exchange);
        // A handler that returned without answering would leave the client with nothing, so a 500
        // is sent. Held and dropped connections count as answered.
        if (!exchange.answered())
            exchange.respond(500, "text/plain", "No answer\n");
    } else if (!buffer.empty()) {
        exchange.respond(400, "text/plain", "Bad request\n");
    }
    // Let the client read the answer before the socket goes away.
    shutdown(fd, SHUT_WR);
    pollfd entry { fd, POLLIN, 0 };
    char sink[4096];
    // Closing a socket with unread input makes TCP send a reset, which can destroy an answer still
    // on its way. So input is discarded until the client closes, stays silent for 200 ms, or the
    // server stops.
    while (!m_stopping && poll(&entry, 1, 200) > 0 && recv(fd, sink, sizeof sink, 0) > 0) { }
    ::close(fd);
}

} // namespace zx
