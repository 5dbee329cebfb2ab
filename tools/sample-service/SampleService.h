#pragma once

#include "sample-service/SampleHosts.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zx {

// One request as the sample service received it.
struct SampleRequest {
    std::string method;
    std::string host; // Host header without the port, lower case
    std::string target; // path and query exactly as sent
    std::string path;
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers; // as received (names as sent)
    std::string body;
    // When it came and when its answer went, in seconds since the service
    // started, and the answer's status (0 and no time: held or dropped, or
    // still being made).
    double received { 0 };
    std::optional<double> answered;
    int status { 0 };
    std::uint64_t number { 0 }; // its place in the order received, from 1

    // The value of a header (first of that name, no regard to case), or "".
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // A decoded query parameter, or "".
    std::string parameter(const std::string& key) const;
};

// How a host (or every host under a domain) answers.
enum class SampleFailure {
    None, // answer normally
    Refuse, // drop the connection without any answer
    NoAnswer, // keep the connection open and never answer (the client times out); lifted, close it unanswered
    Status, // answer with the chosen HTTP status and a short text
    Truncated, // announce the whole answer, send half of it, then close
    Malformed, // answer status 200 with a broken document
    Doctype, // answer status 200 with the document behind a DOCTYPE declaring an entity
    CutDocument, // answer status 200 with the first half of the document, as a whole answer
    Gzip, // answer normally, gzip-encoded whatever the client offered
    DataPending, // answer the short "dataPending" text of a forecast completed later
    Portal, // answer status 200 with a captive portal's login page (well-formed XHTML)
    ErrorDocument, // answer status 200 with the service's error document
    EmptyDocument, // answer status 200 with the asked answer's root element alone ("<weather/>")
    AbsurdValues, // answer the asked answer with impossible numbers and times of day
    Zeros, // answer the asked answer with every number 0, the position too
    GzipBomb, // answer status 200, gzip-encoded: a megabyte that decodes to a gigabyte
    Endless, // answer status 200 without a length and never end (held as NoAnswer is)
    Trickle, // answer normally, one byte every 50 ms from the head on (held at most as NoAnswer is)
    TrickleBody, // answer the head at once, then the body one byte every 50 ms (held as Trickle is)
    HugeCookie, // answer normally with a cookie of a megabyte in its head
};

struct SampleBehaviour {
    SampleFailure failure { SampleFailure::None };
    int status { 500 }; // for SampleFailure::Status
};

// The local sample weather service: one HTTP server on 127.0.0.1 that stands
// in for every host of the weather and location services (SampleHosts). It
// answers generated data for the current moment, or fixture files where a
// test names them; it can be told to fail per host or per domain; and it
// records every request so that a test can check what a client sent.
//
// Tests start it in-process; tools/run starts the zx-sample-service program.
class SampleService {
public:
    SampleService();
    ~SampleService(); // stops
    SampleService(const SampleService&) = delete;
    SampleService& operator=(const SampleService&) = delete;

    // Listens on 127.0.0.1 at `port`, or at a free port for 0. Answers false
    // when the port cannot be had.
    bool start(int port = 0);
    // Stops listening, wakes requests held by NoAnswer, waits for the server
    // thread. Safe to call twice.
    void stop();
    bool isRunning() const;
    int port() const;

    // "host:port" and "http://host:port<pathAndQuery>" for a host name.
    std::string hostAndPort(const std::string& host) const;
    std::string url(const std::string& host, const std::string& pathAndQuery = "/") const;

    // Failures: the most specific key wins ("forecast.svc1.localhost" over
    // "svc1.localhost", so a host can be exempted from its domain's failure
    // with SampleFailure::None); the empty key applies to every host.
    void setBehaviour(const std::string& hostOrDomain, SampleBehaviour behaviour);
    void fail(const std::string& hostOrDomain, SampleFailure failure, int status = 500);
    void clearBehaviours();
    // How long a NoAnswer, Endless or Trickle request is held at most (default 120 s).
    void setNoAnswerLimit(double seconds);

    // Answers a file under testdata/ (or an absolute path) for a path
    // (compared without regard to case; no query), optionally only on one
    // host or domain. The latest matching fixture wins.
    void serveFixture(const std::string& path, const std::string& fixtureFile, const std::string& hostOrDomain = "");
    // Answers a fixed text instead.
    void serveText(const std::string& path, const std::string& body, const std::string& hostOrDomain = "",
        int status = 200, const std::string& contentType = "text/xml; charset=utf-8");
    void clearFixtures();
    // The moment the generated answers describe (default: the system clock).
    void setFixedTime(double utcSeconds);

    std::vector<SampleRequest> requests() const;
    std::vector<SampleRequest> requestsTo(const std::string& hostOrDomain) const;
    std::size_t requestCount() const;
    void clearRequests();
    // Waits until at least `count` requests have arrived (true) or the time is up.
    bool waitForRequests(std::size_t count, double timeoutSeconds) const;
    // The requests received, one a line with when each came and how it was
    // answered ("0.52s GET radar.svc1.localhost/ridge/... -> 200 at 0.61s"),
    // for a test to tell what a client asked when its wait ends without what
    // it waited for. Past the first `most`, only those left unanswered or
    // answered with an error are listed; the others are counted.
    std::string requestLog(std::size_t most = 60) const;

    static std::string testdataDirectory();

    // The host that controls a running service from another process:
    //   GET /requests              the recorded requests as JSON
    //   GET /fail?host=H&mode=M    switches a failure (M as behaviourFromText reads it)
    //   GET /clear                 forgets failures and recorded requests
    // Its own requests are not recorded.
    static constexpr const char* controlHost = "control.localhost";
    // "none", "refuse", "noanswer", "truncated", "malformed", "doctype", "cutdoc", "gzip",
    // "pending", "portal", "errordoc", "empty", "absurd", "zeros", "gzipbomb", "endless", "trickle", "tricklebody",
    // "hugecookie", or
    // an HTTP status number.
    static std::optional<SampleBehaviour> behaviourFromText(const std::string& mode);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace zx
