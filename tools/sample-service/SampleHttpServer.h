#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zx {

// One HTTP/1.1 connection of the sample server, handed to the request
// handler: the parsed request and the means to answer it, or to misbehave
// the ways a failing service does.
class SampleHttpExchange {
public:
    std::string method;
    std::string target; // as sent, including every "?" of an unescaped inner URL
    std::vector<std::pair<std::string, std::string>> headers; // in the order received
    std::string body;

    std::string header(const std::string& name) const;

    // Sends a whole answer and closes the connection.
    void respond(int status, const std::string& contentType, const std::string& body,
        const std::vector<std::pair<std::string, std::string>>& extraHeaders = {});
    // Announces `body` whole, sends only its first `sentBytes`, then closes.
    void respondTruncated(int status, const std::string& contentType, const std::string& body, std::size_t sentBytes);
    // Sends a head without a length (the answer ends with the connection),
    // then piece after piece of `nextPiece`, until the client goes away or
    // `stillSending` answers false; then closes. A client that stops reading
    // holds it only until then.
    void respondUntilClosed(int status, const std::string& contentType, const std::function<std::string()>& nextPiece,
        const std::function<bool()>& stillSending);
    // Sends a whole answer, head included, one byte at a time with a pause of
    // `pauseSeconds` before each, until it is sent, the client goes away or
    // `stillSending` answers false; then closes. A client that only limits its
    // silences waits for all of it. With `promptHead` the head goes at once
    // and only the body trickles.
    void respondTrickling(int status, const std::string& contentType, const std::string& body, double pauseSeconds,
        const std::function<bool()>& stillSending, bool promptHead = false);
    // Closes the connection at once without any answer (reset).
    void dropConnection();
    // Answers nothing until the client goes away, `stillWaiting` answers
    // false, or `limitSeconds` pass; then closes.
    void holdWithoutAnswer(double limitSeconds, const std::function<bool()>& stillWaiting);

    bool answered() const { return m_done; }
    // The status of the answer begun, 0 while none was (held, dropped).
    int status() const { return m_status; }

private:
    friend class SampleHttpServer;
    bool sendAll(const std::string& data);
    std::string head(int status, const std::string& contentType, std::size_t length,
        const std::vector<std::pair<std::string, std::string>>& extraHeaders) const;
    void close();

    int m_fd { -1 };
    bool m_done { false };
    int m_status { 0 };
};

// A small HTTP/1.1 server on 127.0.0.1: one thread per connection, one
// request per connection ("Connection: close"). It accepts request targets
// with more than one "?" (the weather service's forwarded URLs are sent
// unescaped), keeps the received header order, and lets a handler drop or
// stall a connection.
class SampleHttpServer {
public:
    using Handler = std::function<void(SampleHttpExchange&)>;

    explicit SampleHttpServer(Handler handler);
    ~SampleHttpServer();

    // Binds 127.0.0.1:port (0: a free port) and starts accepting; answers
    // the bound port, or -1.
    int start(int port);
    void stop();
    bool isRunning() const { return m_running; }

private:
    void acceptLoop();
    void serve(int fd);
    void reapFinished();

    struct Connection {
        std::thread thread;
        std::atomic<bool> finished { false };
    };

    Handler m_handler;
    int m_listenFd { -1 };
    int m_wakeFd { -1 };
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_stopping { false };
    std::thread m_acceptThread;
    std::mutex m_connectionsLock;
    std::list<Connection> m_connections;
};

} // namespace zx
