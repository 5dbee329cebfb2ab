/*
 * Runs a local HTTP server that plays the weather services for tests and can be told, per host or
 * domain, to fail in a chosen way. A request is recorded together with the behaviour in force at
 * that moment, then answered from a fixture or a generated sample, which the behaviour may
 * reshape, and finally its status is noted in the record. Requests to the control host skip the
 * recording and let another process read the records or switch failures. Server threads and test
 * threads share one State, whose lock guards the settings and records and must not be held while
 * an answer is held back or trickled.
 */
#include "sample-service/SampleService.h"

#include "platform/base/Clock.h"

#include "sample-service/SampleAnswers.h"

#include "sample-service/SampleHollowAnswers.h"
#include "sample-service/SampleHttpServer.h"
#include "sample-service/SampleOversizedAnswers.h"
#include "sample-service/SampleText.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <zlib.h>

namespace zx {

namespace {

    using sampletext::lowered;

    // A trickling answer's pause before each byte: far below any client's idle
    // limit, so that only a limit on the whole answer ends it.
    constexpr double kTricklePause = 0.05;

    // Packs the data in one deflate call. That works because the output buffer is sized from
    // deflateBound beforehand, so Z_FINISH has room to end the stream; the string is then cut to
    // the bytes written.
    std::string gzipped(const std::string& data)
    {
        z_stream stream {};
        // Window bits of 15 + 16 make zlib write a gzip header and trailer instead of its own
        // format, to match the Content-Encoding sent with the result.
        deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&stream, data.size()) + 32, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    }

    // The portal page and the error document do not depend on the question; the other kinds are
    // built from the normal answer. The default stands for AbsurdValues, the one remaining kind
    // that answer passes in.
    SampleAnswer hollowAnswer(SampleFailure failure, const SampleAnswer& asked)
    {
        switch (failure) {
        case SampleFailure::Portal:
            return SampleHollowAnswers::portalPage();
        case SampleFailure::ErrorDocument:
            return SampleHollowAnswers::errorDocument();
        case SampleFailure::EmptyDocument:
            return SampleHollowAnswers::emptyOf(asked);
        case SampleFailure::Zeros:
            return SampleHollowAnswers::zerosOf(asked);
        default:
            return SampleHollowAnswers::absurdOf(asked);
        }
    }

    // The process's own time (ZEPHYRIX_TIME moves it), not a test's manual
    // clock: a service answers in real time unless told a fixed moment.
    double systemNow()
    {
        return zx::Clock::processDefault().now();
    }

} // namespace

std::string SampleRequest::header(const std::string& name) const
{
    // Header names compare without regard to case, and the first match wins. An absent header
    // gives an empty string just as an empty one does; hasHeader tells the two apart.
    for (auto& [key, value] : headers) {
        if (lowered(key) == lowered(name))
            return value;
    }
    return {};
}

bool SampleRequest::hasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](auto& h) { return lowered(h.first) == lowered(name); });
}

std::string SampleRequest::parameter(const std::string& key) const
{
    // The query is parsed anew on every call, and a missing key reads the same as an empty value.
    auto parameters = SampleAnswers::parseQuery(query);
    auto it = parameters.find(key);
    return it == parameters.end() ? std::string() : it->second;
}

// What the server's threads and the test's threads share. The server's handler keeps a plain
// pointer to it, so the server has to be stopped before the State goes away; the destructor of
// SampleService sees to that.
struct SampleService::State {
    struct Fixture {
        std::string path;
        std::string host;
        int status;
        std::string contentType;
        std::string body;
    };

    // Not recursive: a method that takes it must not be called by code already holding it, which
    // is why behaviourLocked exists beside behaviourFor.
    mutable std::mutex lock;
    // Signalled when a request is recorded and when the service stops; waitForRequests sleeps on
    // it.
    mutable std::condition_variable changed;
    std::unique_ptr<SampleHttpServer> server;
    int port { 0 };
    bool stopping { false };
    // Holds at most one entry per name, compared without case, because setting a behaviour removes
    // the old entry first.
    std::vector<std::pair<std::string, SampleBehaviour>> behaviours;
    std::vector<Fixture> fixtures;
    std::vector<SampleRequest> requests;
    // Seconds that a held, endless or trickling answer may last at most.
    double noAnswerLimit { 120 };
    std::chrono::steady_clock::time_point startedAt { std::chrono::steady_clock::now() };
    // Keeps counting when the records are cleared, so a number is not given twice and a late
    // noteAnswer cannot hit a newer request.
    std::uint64_t received { 0 };
    // When set, normalAnswer uses it in place of the process time.
    std::optional<double> fixedTime;
    unsigned pendingSessions { 0 };

    SampleBehaviour behaviourFor(const std::string& host) const
    {
        std::lock_guard guard(lock);
        return behaviourLocked(host);
    }

    // The caller must hold the lock, since best points into the vector. Of the matching entries
    // the longest name wins, so a rule for a 15-character host beats one for its 11-character
    // domain, and at equal length the later entry wins. Without a match the default behaviour
    // applies.
    SampleBehaviour behaviourLocked(const std::string& host) const
    {
        const std::pair<std::string, SampleBehaviour>* best = nullptr;
        for (auto& entry : behaviours) {
            if (SampleHosts::hostMatches(host, entry.first) && (!best || entry.first.size() >= best->first.size()))
                best = &entry;
        }
        return best ? best->second : SampleBehaviour {};
    }

    std::optional<SampleAnswer> fixtureFor(const std::string& host, const std::string& path) const
    {
        std::lock_guard guard(lock);
        // Searched from the newest, so a fixture served later hides an earlier one for the same
        // path and host without removing it. The path is compared without its query.
        for (auto it = fixtures.rbegin(); it != fixtures.rend(); ++it) {
            if (lowered(it->path) == lowered(path) && SampleHosts::hostMatches(host, it->host))
                return SampleAnswer { it->status, it->contentType, it->body };
        }
        return std::nullopt;
    }

    // Records the request and decides how it is answered in one step: a test
    // that has seen the request may change the host's failure at once, and the
    // request must still be answered as the failure stood when it came.
    SampleRequest record(const SampleHttpExchange& request, SampleBehaviour& behaviour)
    {
        SampleRequest entry;
        entry.method = request.method;
        std::string host = request.header("Host");
        // Drops the port, so "localhost:8080" is recorded as "localhost". A host with a bracket,
        // such as "[::1]:8080", is left whole, because its colons do not all mark a port.
        if (auto colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos)
            host.resize(colon);
        entry.host = lowered(host);
        entry.target = request.target;
        auto question = request.target.find('?');
        // Without a question mark the position is npos, and substr then takes the whole target.
        entry.path = request.target.substr(0, question);
        entry.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
        entry.headers = request.headers;
        entry.body = request.body;
        {
            std::lock_guard guard(lock);
            entry.received = sinceStart();
            // The number links the returned copy to the stored record, which noteAnswer later
            // looks up.
            entry.number = ++received;
            behaviour = behaviourLocked(entry.host);
            requests.push_back(entry);
        }
        changed.notify_all();
        return entry;
    }

    // Read with the lock held, since start sets startedAt anew. The steady clock keeps these times
    // in order even when the system time is changed.
    double sinceStart() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
    }

    // Notes the answer of a recorded request (unless the records were cleared meanwhile).
    void noteAnswer(const SampleRequest& entry, int status)
    {
        std::lock_guard guard(lock);
        // Looked up by number rather than by a kept position, because other requests may have been
        // added or the list cleared while the answer was under way. The search runs from the
        // newest, where the record usually is.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->number == entry.number) {
                it->status = status;
                // Status 0 stands for no answer: the time stays unset, and requestLog then prints
                // "no answer".
                if (status != 0)
                    it->answered = sinceStart();
                return;
            }
        }
    }

    bool stillRunning() const
    {
        std::lock_guard guard(lock);
        return !stopping;
    }

    double noAnswerSeconds() const
    {
        std::lock_guard guard(lock);
        return noAnswerLimit;
    }

    SampleAnswer normalAnswer(const SampleRequest& entry) const
    {
        // A fixture takes precedence over the generated answer, whatever the query or the fixed
        // time says.
        if (auto fixture = fixtureFor(entry.host, entry.path))
            return *fixture;
        // The Host header goes in as the client sent it, with its port, unlike the shortened host
        // used for matching.
        SampleQuery query { entry.path, SampleAnswers::parseQuery(entry.query), entry.header("Host") };
        double now;
        {
            std::lock_guard guard(lock);
            now = fixedTime.value_or(systemNow());
        }
        return SampleAnswers::answer(query, now);
    }

    // The control host lets another process (a script, a program under
    // test) read the recorded requests and switch failures.
    void handleControl(SampleHttpExchange& exchange)
    {
        auto question = exchange.target.find('?');
        std::string path = exchange.target.substr(0, question);
        auto parameters = SampleAnswers::parseQuery(
            question == std::string::npos ? std::string() : exchange.target.substr(question + 1));
        if (path == "/requests") {
            nlohmann::json list = nlohmann::json::array();
            // The lock stays held until respond returns, so the list is one consistent state and
            // new requests wait to be recorded meanwhile.
            std::lock_guard guard(lock);
            for (auto& request : requests) {
                list.push_back({ { "method", request.method }, { "host", request.host }, { "target", request.target },
                    { "headers", request.headers }, { "body", request.body } });
            }
            exchange.respond(200, "application/json", list.dump(1));
        } else if (path == "/fail") {
            // Checked before anything changes: an unknown or missing mode answers 400 and leaves
            // the present behaviour in force.
            auto behaviour = SampleService::behaviourFromText(parameters["mode"]);
            if (!behaviour) {
                exchange.respond(400, "text/plain", "Unknown mode\n");
                return;
            }
            std::lock_guard guard(lock);
            std::erase_if(behaviours, [&](auto& entry) { return lowered(entry.first) == lowered(parameters["host"]); });
            // Mode "none" is stored like any other, so a host can be kept working while a shorter
            // domain name that covers it fails.
            behaviours.emplace_back(parameters["host"], *behaviour);
            exchange.respond(200, "text/plain", "ok\n");
        } else if (path == "/clear") {
            // Fixtures and a fixed time stay as they are.
            std::lock_guard guard(lock);
            behaviours.clear();
            requests.clear();
            exchange.respond(200, "text/plain", "ok\n");
        } else {
            exchange.respond(404, "text/plain", "Not found\n");
        }
    }

    void handle(SampleHttpExchange& exchange)
    {
        // The colon in the prefix test keeps a longer name that merely begins like the control
        // host from being taken for it. This test comes before record, so control requests do not
        // appear in the records or count for waitForRequests.
        if (lowered(exchange.header("Host")).rfind(std::string(SampleService::controlHost) + ":", 0) == 0
            || lowered(exchange.header("Host")) == SampleService::controlHost) {
            handleControl(exchange);
            return;
        }
        SampleBehaviour behaviour;
        SampleRequest entry = record(exchange, behaviour);
        answer(exchange, entry, behaviour);
        // Runs only once the answer has ended, so a request can be seen in the records for a while
        // without a status.
        noteAnswer(entry, exchange.status());
    }

    // Works in two passes. The first switch deals with failures that need no sample answer and
    // returns; the second reshapes the normal answer, or sends it as it is when the behaviour asks
    // for nothing special.
    void answer(SampleHttpExchange& exchange, const SampleRequest& entry, const SampleBehaviour& behaviour)
    {
        switch (behaviour.failure) {
        case SampleFailure::Refuse:
            exchange.dropConnection();
            return;
        case SampleFailure::NoAnswer:
            // Held while the failure lasts, so that a test can let a client
            // go on to its next service at the moment it chooses.
            exchange.holdWithoutAnswer(noAnswerSeconds(), [this, host = entry.host] {
                // Asked again while the answer is held, so a changed behaviour or a stopping
                // service ends the wait before the limit. Both calls take the lock, so it must be
                // free here.
                return stillRunning() && behaviourFor(host).failure == SampleFailure::NoAnswer;
            });
            return;
        case SampleFailure::Status:
            exchange.respond(
                behaviour.status, "text/plain", "Sample failure " + std::to_string(behaviour.status) + "\n");
            return;
        case SampleFailure::GzipBomb:
            SampleOversizedAnswers::answerGzipBomb(exchange);
            return;
        case SampleFailure::Endless:
            // Ends at the limit or when the service stops; unlike NoAnswer, it does not look at
            // the behaviour again.
            SampleOversizedAnswers::answerEndless(exchange, noAnswerSeconds(), [this] { return stillRunning(); });
            return;
        case SampleFailure::DataPending: {
            unsigned session;
            {
                std::lock_guard guard(lock);
                // Counted under the lock, so that two requests answered at once get different
                // session names.
                session = ++pendingSessions;
            }
            char started[32];
            std::snprintf(started, sizeof started, "%.0f", systemNow());
            exchange.respond(200, "text/xml; charset=utf-8",
                SampleAnswers::dataPendingBody("zx-sample-" + std::to_string(session), started));
            return;
        }
        default:
            break;
        }
        SampleAnswer answer = normalAnswer(entry);
        switch (behaviour.failure) {
        case SampleFailure::Malformed:
            // Half the body followed by markup that no XML parser accepts, so the document is
            // wrong in itself and not merely short.
            exchange.respond(
                answer.status, answer.contentType, answer.body.substr(0, answer.body.size() / 2) + "<<&broken");
            return;
        case SampleFailure::Doctype: {
            std::string body = answer.body;
            // An XML declaration has to come first in a document, so the DOCTYPE goes right after
            // its end. A body without one gets the DOCTYPE at the very front.
            auto root = body.find("?>");
            body.insert(root == std::string::npos ? 0 : root + 2,
                "\n<!DOCTYPE weather [<!ENTITY lol \"lollollollollollollollollollol\">]>");
            exchange.respond(answer.status, answer.contentType, body);
            return;
        }
        case SampleFailure::CutDocument:
            // The half is passed as the whole body, so only the document is cut: 1001 bytes become
            // a body of 500. Truncated instead passes the full body along with the point at which
            // to break off.
            exchange.respond(answer.status, answer.contentType, answer.body.substr(0, answer.body.size() / 2));
            return;
        case SampleFailure::Truncated:
            exchange.respondTruncated(answer.status, answer.contentType, answer.body, answer.body.size() / 2);
            return;
        case SampleFailure::Trickle:
        case SampleFailure::TrickleBody: {
            // At 0.05 seconds a byte, the default limit of 120 seconds lets through about 2400
            // bytes, so a longer answer is given up before its end.
            auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(noAnswerSeconds());
            bool promptHead = behaviour.failure == SampleFailure::TrickleBody;
            exchange.respondTrickling(
                answer.status, answer.contentType, answer.body, kTricklePause,
                [&] { return std::chrono::steady_clock::now() < until && stillRunning(); }, promptHead);
            return;
        }
        case SampleFailure::Gzip:
            // Sent packed whether or not the client offered to accept gzip; the header is what
            // tells it to unpack the body.
            exchange.respond(
                answer.status, answer.contentType, gzipped(answer.body), { { "Content-Encoding", "gzip" } });
            return;
        case SampleFailure::HugeCookie:
            // The cookie's value is 1048576 characters long, while the body stays the normal one,
            // so only the headers are out of the ordinary.
            exchange.respond(answer.status, answer.contentType, answer.body,
                { { "Set-Cookie", "crumbs=" + std::string(1 << 20, 'c') + "; Path=/" } });
            return;
        case SampleFailure::Portal:
        case SampleFailure::ErrorDocument:
        case SampleFailure::EmptyDocument:
        case SampleFailure::AbsurdValues:
        case SampleFailure::Zeros: {
            // The hollow answer brings its own status and content type, which replace those of the
            // normal answer.
            SampleAnswer hollow = hollowAnswer(behaviour.failure, answer);
            exchange.respond(hollow.status, hollow.contentType, hollow.body);
            return;
        }
        default:
            exchange.respond(answer.status, answer.contentType, answer.body);
        }
    }
};

SampleService::SampleService()
    : m_state(std::make_shared<State>())
{ }

SampleService::~SampleService()
{
    // Has to come before the State is released, as the server's handler still points to it.
    stop();
}

bool SampleService::start(int port)
{
    // Starting again replaces a running server. Behaviours, fixtures and records are kept, but the
    // times of new requests count from the new start.
    stop();
    auto& state = *m_state;
    state.server = std::make_unique<SampleHttpServer>(
        [state = m_state.get()](SampleHttpExchange& exchange) { state->handle(exchange); });
    {
        std::lock_guard guard(state.lock);
        // Must be reset before the server takes requests: with the flag still set from an earlier
        // stop, held and trickling answers would end at once.
        state.stopping = false;
        state.startedAt = std::chrono::steady_clock::now();
    }
    // The lock is free during this call, so a request that arrives as soon as the server listens
    // can already be recorded.
    int bound = state.server->start(port);
    if (bound <= 0) {
        state.server.reset();
        return false;
    }
    std::lock_guard guard(state.lock);
    state.port = bound;
    return true;
}

void SampleService::stop()
{
    auto& state = *m_state;
    // Makes a second stop, or one before any start, do nothing; start and the destructor rely on
    // this.
    if (!state.server)
        return;
    {
        std::lock_guard guard(state.lock);
        // Set before the server is stopped, so that held, endless and trickling answers see it and
        // finish early. The lock is then released, because those handlers need it to read the
        // flag.
        state.stopping = true;
    }
    state.changed.notify_all();
    state.server->stop();
    state.server.reset();
    std::lock_guard guard(state.lock);
    state.port = 0;
}

bool SampleService::isRunning() const
{
    return m_state->server && m_state->server->isRunning();
}

int SampleService::port() const
{
    // Gives 0 before a successful start and after stop, so addresses should be built while the
    // service runs.
    std::lock_guard guard(m_state->lock);
    return m_state->port;
}

std::string SampleService::hostAndPort(const std::string& host) const
{
    return host + ":" + std::to_string(port());
}

std::string SampleService::url(const std::string& host, const std::string& pathAndQuery) const
{
    // Nothing is put between port and path, so the path has to begin with a slash.
    return "http://" + hostAndPort(host) + pathAndQuery;
}

void SampleService::setBehaviour(const std::string& hostOrDomain, SampleBehaviour behaviour)
{
    std::lock_guard guard(m_state->lock);
    auto& behaviours = m_state->behaviours;
    // The old entry is erased and the new one appended, under one lock, so no request falls
    // between them and sees neither. Requests already recorded keep the behaviour they came with.
    std::erase_if(behaviours, [&](auto& entry) { return lowered(entry.first) == lowered(hostOrDomain); });
    behaviours.emplace_back(hostOrDomain, behaviour);
}

void SampleService::fail(const std::string& hostOrDomain, SampleFailure failure, int status)
{
    // The status is used only with SampleFailure::Status; the other kinds ignore it.
    setBehaviour(hostOrDomain, SampleBehaviour { failure, status });
}

void SampleService::clearBehaviours()
{
    std::lock_guard guard(m_state->lock);
    m_state->behaviours.clear();
}

void SampleService::setNoAnswerLimit(double seconds)
{
    // An answer reads the limit once when it begins to wait, so one already held keeps its old
    // limit.
    std::lock_guard guard(m_state->lock);
    m_state->noAnswerLimit = seconds;
}

// Accepts a name from the table, in lower case exactly, or a plain status number from 100 to 599.
// "503" gives a Status failure with 503, while "503x", "600" and an empty text give nullopt.
std::optional<SampleBehaviour> SampleService::behaviourFromText(const std::string& mode)
{
    static const std::map<std::string, SampleFailure> modes {
        { "none", SampleFailure::None },
        { "refuse", SampleFailure::Refuse },
        { "noanswer", SampleFailure::NoAnswer },
        { "truncated", SampleFailure::Truncated },
        { "malformed", SampleFailure::Malformed },
        { "doctype", SampleFailure::Doctype },
        { "cutdoc", SampleFailure::CutDocument },
        { "gzip", SampleFailure::Gzip },
        { "pending", SampleFailure::DataPending },
        { "portal", SampleFailure::Portal },
        { "errordoc", SampleFailure::ErrorDocument },
        { "empty", SampleFailure::EmptyDocument },
        { "absurd", SampleFailure::AbsurdValues },
        { "gzipbomb", SampleFailure::GzipBomb },
        { "endless", SampleFailure::Endless },
        { "trickle", SampleFailure::Trickle },
        { "tricklebody", SampleFailure::TrickleBody },
        { "zeros", SampleFailure::Zeros },
        { "hugecookie", SampleFailure::HugeCookie },
    };
    if (auto it = modes.find(mode); it != modes.end())
        return SampleBehaviour { it->second, 500 };
    char* end = nullptr;
    long status = std::strtol(mode.c_str(), &end, 10);
    // The end pointer must have reached the end of the text, which turns away a number with
    // anything after it.
    if (!mode.empty() && *end == '\0' && status >= 100 && status < 600)
        return SampleBehaviour { SampleFailure::Status, static_cast<int>(status) };
    return std::nullopt;
}

std::string SampleService::testdataDirectory()
{
    // A variable that is set but empty counts as unset, and the directory fixed at build time is
    // used.
    if (const char* directory = std::getenv("ZEPHYRIX_TESTDATA"); directory && *directory)
        return directory;
    return ZX_TESTDATA_DIR;
}

void SampleService::serveFixture(
    const std::string& path, const std::string& fixtureFile, const std::string& hostOrDomain)
{
    // A name beginning with a slash is taken as it is; others are looked up in the test data
    // directory.
    std::string file = fixtureFile.rfind('/', 0) == 0 ? fixtureFile : testdataDirectory() + "/" + fixtureFile;
    std::ifstream in(file, std::ios::binary);
    // A missing file is served as a 500 that names it, so the test fails visibly instead of
    // quietly getting the generated answer for that path.
    if (!in) {
        serveText(path, "Missing fixture " + fixtureFile + "\n", hostOrDomain, 500, "text/plain");
        return;
    }
    std::ostringstream contents;
    // The file is read now and kept in memory, so later changes to it do not show in the answers.
    contents << in.rdbuf();
    std::string type = file.size() > 4 && file.compare(file.size() - 4, 4, ".xml") == 0 ? "text/xml; charset=utf-8"
                                                                                        : "application/octet-stream";
    serveText(path, contents.str(), hostOrDomain, 200, type);
}

void SampleService::serveText(const std::string& path, const std::string& body, const std::string& hostOrDomain,
    int status, const std::string& contentType)
{
    std::lock_guard guard(m_state->lock);
    // Added without removing an older one for the same path; the lookup finds the newest first.
    m_state->fixtures.push_back(State::Fixture { path, hostOrDomain, status, contentType, body });
}

void SampleService::clearFixtures()
{
    // Later requests to these paths get generated answers again.
    std::lock_guard guard(m_state->lock);
    m_state->fixtures.clear();
}

void SampleService::setFixedTime(double utcSeconds)
{
    std::lock_guard guard(m_state->lock);
    m_state->fixedTime = utcSeconds;
}

std::vector<SampleRequest> SampleService::requests() const
{
    std::lock_guard guard(m_state->lock);
    // Returns a copy, so the caller can walk through it without the lock, but answers noted
    // afterwards do not appear in it.
    return m_state->requests;
}

std::vector<SampleRequest> SampleService::requestsTo(const std::string& hostOrDomain) const
{
    std::vector<SampleRequest> matching;
    for (auto& request : requests()) {
        if (SampleHosts::hostMatches(request.host, hostOrDomain))
            matching.push_back(request);
    }
    return matching;
}

std::size_t SampleService::requestCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->requests.size();
}

void SampleService::clearRequests()
{
    std::lock_guard guard(m_state->lock);
    m_state->requests.clear();
}

// Lists requests in order of arrival and shortens only the good ones. With most at 2 and the
// statuses 200, 200, 200, 500, it prints the first two and the last, then "and 1 more, answered".
std::string SampleService::requestLog(std::size_t most) const
{
    std::string log;
    std::size_t listed = 0, left = 0;
    char line[96];
    for (const auto& request : requests()) {
        // Past the first `most`, only what went wrong is listed.
        bool good = request.answered && request.status < 400;
        if (listed >= most && good) {
            ++left;
            continue;
        }
        ++listed;
        // Only times and the status go through the fixed buffer; host and target can be of any
        // length and are appended as strings.
        std::snprintf(line, sizeof line, "%.2fs ", request.received);
        log += line + request.method + " " + request.host + request.target;
        if (request.answered)
            std::snprintf(line, sizeof line, " -> %d at %.2fs\n", request.status, *request.answered);
        else
            std::snprintf(line, sizeof line, " -> no answer\n");
        log += line;
    }
    if (left > 0)
        log += "and " + std::to_string(left) + " more, answered\n";
    return log.empty() ? "no requests\n" : log;
}

// Counts the records present, not new arrivals, so it returns true at once when enough are there
// already; clear the records first to wait for fresh ones. It returns false on timeout. A counted
// request may still be waiting for its answer.
bool SampleService::waitForRequests(std::size_t count, double timeoutSeconds) const
{
    // The wait gives up the lock while it sleeps, which lets record add the request being waited
    // for.
    std::unique_lock guard(m_state->lock);
    return m_state->changed.wait_for(
        guard, std::chrono::duration<double>(timeoutSeconds), [&] { return m_state->requests.size() >= count; });
}

} // namespace zx
