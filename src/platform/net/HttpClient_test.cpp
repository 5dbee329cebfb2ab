#include "platform/net/HttpClient.h"

#include "platform/base/Log.h"
#include "platform/base/ScopedEnvironment.h"

#include "platform/net/CurlTransfer.h"
#include "platform/net/QueuedRequest.h"
#include "platform/runtime/TaskGroup.h"
#include "sample-service/SampleService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace zx;

namespace {

const std::string clientFeedBody = "<?xml version=\"1.0\"?>\n<weather><cc><t>Sunny</t></cc></weather>\n";

// A loopback port on which nothing listens.
int closedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Sets an environment variable for the lifetime of the guard.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.serveText("/feed.xml", clientFeedBody);
    }

    HttpRequest requestTo(const std::string& host, const std::string& target = "/feed.xml", double timeout = 5)
    {
        HttpRequest request;
        request.url = service.url(host, target);
        request.timeoutInterval = timeout;
        return request;
    }

    SampleService service;
};

} // namespace

TEST(HttpHeaders, LaterValueReplacesEarlierAndNoValueRemoves)
{
    HttpHeaders headers;
    headers.set("UA-Z", "1");
    headers.set("UA-B", "old");
    headers.set("UA-V", "2.0");
    headers.set("ua-b", "new");
    headers.set("UA-GUI", std::nullopt);
    headers.set("UA-V", std::nullopt);
    headers.set("UA-A1", "");
    headers.set("Bad\r\nInjected", "x\r\nEvil: 1");
    EXPECT_EQ(headers.fields(),
        (std::vector<HttpHeaders::Field> {
            { "UA-Z", "1" }, { "UA-B", "new" }, { "UA-A1", "" }, { "Bad  Injected", "x  Evil: 1" } }));
    EXPECT_EQ(headers.value("ua-z"), "1");
    EXPECT_FALSE(headers.value("UA-V"));
}

TEST_F(HttpClientTest, HeadersArriveInOrderWithTheReplacementRule)
{
    HttpRequest request = requestTo("forecast.svc1.localhost");
    request.headers.set("Accept-Encoding", "gzip");
    request.headers.set("UA-Z", "1");
    request.headers.set("UA-O", "10100");
    request.headers.set("UA-B", "first");
    request.headers.set("UA-V", "3.2(45)");
    request.headers.set("UA-GUI", std::nullopt);
    request.headers.set("UA-APNS-A3", "");
    request.headers.set("UA-B", "second");
    request.headers.set("UA-W", "WIDGET");
    request.headers.set("UA-W", std::nullopt);

    auto result = HttpClient::sendSynchronousRequest(request);
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.body, clientFeedBody);
    ASSERT_EQ(service.requestCount(), 1u);
    auto received = service.requests()[0];
    std::vector<std::pair<std::string, std::string>> uaHeaders;
    for (auto& header : received.headers) {
        if (header.first.rfind("UA-", 0) == 0)
            uaHeaders.push_back(header);
    }
    EXPECT_EQ(uaHeaders,
        (std::vector<std::pair<std::string, std::string>> {
            { "UA-Z", "1" }, { "UA-O", "10100" }, { "UA-B", "second" }, { "UA-V", "3.2(45)" }, { "UA-APNS-A3", "" } }));
    EXPECT_EQ(received.header("Accept-Encoding"), "gzip");
    EXPECT_FALSE(received.hasHeader("UA-GUI"));
    EXPECT_FALSE(received.hasHeader("UA-W"));
    EXPECT_NE(result.sentHead.find("UA-B: second\r\n"), std::string::npos);
}

TEST_F(HttpClientTest, BlankValuesArriveAsEmptyHeadersInsteadOfVanishing)
{
    HttpRequest request = requestTo("forecast.svc1.localhost");
    const std::pair<const char*, const char*> values[]
        = { { "UA-Empty", "" }, { "UA-Space", " " }, { "UA-Spaces", "  \t " }, { "UA-Padded", " x " } };
    for (auto [name, value] : values)
        request.headers.set(name, std::string(value));

    auto result = HttpClient::sendSynchronousRequest(request);
    ASSERT_TRUE(result.succeeded());
    ASSERT_EQ(service.requestCount(), 1u);
    auto received = service.requests()[0];
    for (const char* name : { "UA-Empty", "UA-Space", "UA-Spaces" }) {
        EXPECT_TRUE(received.hasHeader(name)) << name;
        EXPECT_EQ(received.header(name), "") << name;
    }
    EXPECT_EQ(received.header("UA-Padded"), "x");
}

TEST_F(HttpClientTest, GzipBodyArrivesDecoded)
{
    service.fail("svc2.localhost", SampleFailure::Gzip);
    for (std::optional<std::string> offered : { std::optional<std::string>("gzip"), std::optional<std::string>() }) {
        HttpRequest request = requestTo("forecast.svc2.localhost");
        request.headers.set("Accept-Encoding", offered);
        auto result = HttpClient::sendSynchronousRequest(request);
        ASSERT_TRUE(result.succeeded()) << result.error->detail;
        EXPECT_EQ(result.response->headers.value("Content-Encoding"), "gzip");
        EXPECT_EQ(result.body, clientFeedBody);
    }
}

// A failed exchange is logged as a warning with its host and why; the query,
// which carries keys, stays out of the log.
TEST_F(HttpClientTest, AFailedExchangeIsLoggedWithItsHostAndReason)
{
    service.fail("reset.svc1.localhost", SampleFailure::Refuse);
    service.fail("silent.svc1.localhost", SampleFailure::NoAnswer);
    std::vector<std::pair<LogLevel, std::string>> lines;
    std::mutex lock;
    auto previous = Log::setObserver([&](const zx::LogRecord& record) {
        std::lock_guard guard(lock);
        if (record.domain == "net")
            lines.emplace_back(record.level, record.message);
    });
    auto request = requestTo("reset.svc1.localhost", "/feed.xml?key=secret");
    auto reset = HttpClient::sendSynchronousRequest(request);
    // A time-out, which the transport itself words not at all.
    auto silentRequest = requestTo("silent.svc1.localhost", "/feed.xml?key=secret");
    silentRequest.timeoutInterval = 1;
    auto silent = HttpClient::sendSynchronousRequest(silentRequest);
    HttpClient::sendSynchronousRequest(requestTo("forecast.svc1.localhost"));
    Log::setObserver(std::move(previous));
    ASSERT_TRUE(reset.error);
    ASSERT_TRUE(silent.error);
    EXPECT_EQ(silent.error->code, NetError::TimedOut);
    for (const auto& failed : { request, silentRequest }) {
        std::string expected = failed.url.substr(0, failed.url.find('?')) + " failed: ";
        auto warning = std::find_if(lines.begin(), lines.end(),
            [&](const auto& line) { return line.first == LogLevel::Warning && line.second.rfind(expected, 0) == 0; });
        ASSERT_NE(warning, lines.end()) << expected;
        EXPECT_GT(warning->second.size(), expected.size()) << "no reason given: " << warning->second;
    }
    for (const auto& line : lines)
        EXPECT_EQ(line.second.find("secret"), std::string::npos) << line.second;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& line) {
        return line.first == LogLevel::Debug && line.second.find("answered") != std::string::npos;
    }));
}

// An answer whose head holds a cookie of a megabyte fails with that
// reason, not as if the program had run out of memory.
TEST_F(HttpClientTest, AHeadLineTooLongFailsWithItsOwnReason)
{
    service.fail("cookie.svc1.localhost", SampleFailure::HugeCookie);
    auto result = HttpClient::sendSynchronousRequest(requestTo("cookie.svc1.localhost"));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->detail, "a line of the answer's head is longer than the transfer takes");
}

TEST(UrlForLog, KeepsSchemeHostPortAndPathOnly)
{
    EXPECT_EQ(urlForLog("http://forecast.svc1.localhost:8765/wsi/wsiservices.aspx?url=a?b&key=1"),
        "http://forecast.svc1.localhost:8765/wsi/wsiservices.aspx");
    EXPECT_EQ(urlForLog("https://user:pass@radar.localhost/frames#top"), "https://radar.localhost/frames");
    EXPECT_EQ(urlForLog("https://radar.localhost/a@b"), "https://radar.localhost/a@b");
}

// A worker whose owner goes (or the program ends) leaves a synchronous
// exchange at once, as cancelled: the owner never waits for the time-out.
TEST_F(HttpClientTest, AWorkerToldToStopLeavesItsExchangeAsCancelled)
{
    service.fail("silent.svc1.localhost", SampleFailure::NoAnswer);
    std::mutex linesLock;
    std::vector<LogLevel> levels;
    auto previous = Log::setObserver([&](const zx::LogRecord& record) {
        std::lock_guard guard(linesLock);
        if (record.message.find("silent.svc1.localhost") != std::string::npos)
            levels.push_back(record.level);
    });
    std::optional<HttpResult> answer;
    bool asked = false;
    {
        TaskGroup worker("stopped-request");
        worker.post(
            [&] { answer = HttpClient::sendSynchronousRequest(requestTo("silent.svc1.localhost", "/feed.xml", 600)); });
        asked = service.waitForRequests(1, 10);
    }
    Log::setObserver(std::move(previous));
    ASSERT_TRUE(asked);
    ASSERT_TRUE(answer && answer->error);
    EXPECT_EQ(answer->error->code, NetError::Cancelled);
    EXPECT_EQ(levels, std::vector<LogLevel> { LogLevel::Debug }) << "a cancelled exchange is no failure";
}

TEST_F(HttpClientTest, StatusRefusalResetAndTimeOutAreReportedDistinctly)
{
    service.fail("missing.svc1.localhost", SampleFailure::Status, 404);
    service.fail("reset.svc1.localhost", SampleFailure::Refuse);
    service.fail("silent.svc1.localhost", SampleFailure::NoAnswer);

    auto notFound = HttpClient::sendSynchronousRequest(requestTo("missing.svc1.localhost"));
    EXPECT_FALSE(notFound.error);
    ASSERT_TRUE(notFound.response);
    EXPECT_EQ(notFound.response->statusCode, 404);

    HttpRequest refusedRequest;
    refusedRequest.url = "http://forecast.svc1.localhost:" + std::to_string(closedPort()) + "/feed.xml";
    auto refused = HttpClient::sendSynchronousRequest(refusedRequest);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, NetError::CannotConnectToHost);
    EXPECT_EQ(refused.error->domain, NetError::transportDomain);
    EXPECT_EQ(refused.error->description, "Could not connect to the server.");
    EXPECT_FALSE(refused.response);

    auto reset = HttpClient::sendSynchronousRequest(requestTo("reset.svc1.localhost"));
    ASSERT_TRUE(reset.error);
    EXPECT_EQ(reset.error->code, NetError::NetworkConnectionLost);

    auto started = std::chrono::steady_clock::now();
    auto timedOut = HttpClient::sendSynchronousRequest(requestTo("silent.svc1.localhost", "/feed.xml", 1.0));
    auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(timedOut.error);
    EXPECT_EQ(timedOut.error->code, NetError::TimedOut);
    EXPECT_EQ(timedOut.error->description, "The request timed out.");
    EXPECT_FALSE(timedOut.response);
    EXPECT_GE(elapsed, std::chrono::milliseconds(950));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST_F(HttpClientTest, ADeadlineEndsAnAnswerThatTricklesWithinItsIdleLimit)
{
    // A byte every 50 ms never lets the idle limit of 5 s pass; only the
    // deadline on the whole exchange ends it.
    service.setNoAnswerLimit(60);
    service.fail("slow.svc1.localhost", SampleFailure::Trickle);
    HttpRequest trickled = requestTo("slow.svc1.localhost");
    trickled.deadlineInterval = 0.5;
    auto cut = HttpClient::sendSynchronousRequest(trickled);
    ASSERT_TRUE(cut.error);
    EXPECT_EQ(cut.error->code, NetError::TimedOut);
    EXPECT_TRUE(cut.body.empty());

    // A prompt answer is untouched by the same deadline.
    HttpRequest prompt = requestTo("forecast.svc1.localhost");
    prompt.deadlineInterval = 0.5;
    auto answered = HttpClient::sendSynchronousRequest(prompt);
    EXPECT_FALSE(answered.error);
    EXPECT_EQ(answered.body, clientFeedBody);
}

TEST_F(HttpClientTest, AHeadLimitLeavesAServiceThatHasNotBegunToAnswerAndNoOther)
{
    service.setNoAnswerLimit(60);
    service.fail("slow.svc1.localhost", SampleFailure::Trickle);
    service.fail("dripping.svc1.localhost", SampleFailure::TrickleBody);

    // The head itself trickles: left when the head's limit passes.
    HttpRequest trickled = requestTo("slow.svc1.localhost");
    trickled.headInterval = 0.3;
    auto cut = HttpClient::sendSynchronousRequest(trickled);
    ASSERT_TRUE(cut.error);
    EXPECT_EQ(cut.error->code, NetError::TimedOut);
    EXPECT_FALSE(cut.response);

    // The head came at once: only the whole exchange's deadline ends the
    // trickling body, long after the head's limit.
    HttpRequest dripping = requestTo("dripping.svc1.localhost");
    dripping.headInterval = 0.3;
    dripping.deadlineInterval = 1.0;
    auto started = std::chrono::steady_clock::now();
    auto late = HttpClient::sendSynchronousRequest(dripping);
    auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(late.error);
    EXPECT_EQ(late.error->code, NetError::TimedOut);
    ASSERT_TRUE(late.response);
    EXPECT_EQ(late.response->statusCode, 200);
    EXPECT_GE(elapsed, std::chrono::milliseconds(950));

    HttpRequest prompt = requestTo("forecast.svc1.localhost");
    prompt.headInterval = 0.3;
    auto answered = HttpClient::sendSynchronousRequest(prompt);
    EXPECT_FALSE(answered.error);
    EXPECT_EQ(answered.body, clientFeedBody);
}

TEST_F(HttpClientTest, UnknownHostAndBadUrlAreErrors)
{
    HttpRequest request;
    request.url = "http://no-such-host.invalid/";
    auto unknown = HttpClient::sendSynchronousRequest(request);
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->code, NetError::CannotFindHost);

    request.url = "file:///etc/passwd";
    auto file = HttpClient::sendSynchronousRequest(request);
    ASSERT_TRUE(file.error);
    EXPECT_EQ(file.error->code, NetError::UnsupportedURL);
    EXPECT_TRUE(file.body.empty());
}

TEST_F(HttpClientTest, ResponseCarriesStatusHeadersAndUrl)
{
    auto result = HttpClient::sendSynchronousRequest(requestTo("tide.svc4.localhost", "/feed.xml?x=1"));
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode, 200);
    EXPECT_EQ(result.response->url, service.url("tide.svc4.localhost", "/feed.xml?x=1"));
    EXPECT_EQ(result.response->headers.value("content-type"), "text/xml; charset=utf-8");
    EXPECT_EQ(result.response->expectedContentLength, static_cast<long long>(clientFeedBody.size()));
}

TEST_F(HttpClientTest, ProxyFromTheEnvironmentGetsTheCredentialsAndLoopbackGoesDirect)
{
    SampleService proxy;
    ASSERT_TRUE(proxy.start());
    ScopedEnvironment httpProxy("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()));
    ScopedEnvironment noProxy("no_proxy", "");

    HttpRequest outside;
    outside.url = "http://forecast.zx-outside.example/feed.xml";
    outside.proxyCredentials = { "alice", "s3cret" };
    outside.timeoutInterval = 5;
    HttpClient::sendSynchronousRequest(outside);
    ASSERT_EQ(proxy.requestCount(), 1u);
    auto viaProxy = proxy.requests()[0];
    EXPECT_EQ(viaProxy.target, "http://forecast.zx-outside.example/feed.xml");
    EXPECT_EQ(viaProxy.header("Proxy-Authorization"), "Basic YWxpY2U6czNjcmV0");
    EXPECT_FALSE(viaProxy.hasHeader("Authorization"));

    HttpRequest local = requestTo("forecast.svc1.localhost");
    local.proxyCredentials = { "alice", "s3cret" };
    auto direct = HttpClient::sendSynchronousRequest(local);
    EXPECT_TRUE(direct.succeeded());
    EXPECT_EQ(proxy.requestCount(), 1u) << "loopback names never go through the proxy";
    ASSERT_EQ(service.requestCount(), 1u);
    EXPECT_FALSE(service.requests()[0].hasHeader("Proxy-Authorization"));
    EXPECT_FALSE(service.requests()[0].hasHeader("Authorization"));
}

TEST_F(HttpClientTest, CancelFromAnotherThreadEndsTheExchange)
{
    service.fail("silent.svc3.localhost", SampleFailure::NoAnswer);
    CurlTransfer transfer(requestTo("silent.svc3.localhost", "/feed.xml", 30));
    std::thread canceller([&] {
        service.waitForRequests(1, 5);
        transfer.cancel();
    });
    auto started = std::chrono::steady_clock::now();
    auto result = transfer.run();
    canceller.join();
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, NetError::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// libcurl failing in its transfer step is a failed exchange, never an empty
// success.
TEST_F(HttpClientTest, AFailedTransferStepIsReportedAsAFailure)
{
    // A host that keeps the connection open without answering: the exchange
    // goes on step after step, so every step chosen is reached however
    // quickly a normal answer would have come.
    service.fail("silent.svc1.localhost", SampleFailure::NoAnswer);
    for (int step : { 0, 1, 2 }) {
        CurlTransfer::failTransferStepForTesting(step);
        CurlTransfer transfer(requestTo("silent.svc1.localhost"));
        auto result = transfer.run();
        CurlTransfer::failTransferStepForTesting(-1);
        ASSERT_TRUE(result.error) << "step " << step;
        EXPECT_EQ(result.error->code, NetError::Unknown);
        EXPECT_FALSE(result.succeeded());
    }
    auto result = CurlTransfer(requestTo("forecast.svc1.localhost")).run();
    EXPECT_TRUE(result.succeeded()) << "the next exchange is not touched";
}

// A handler that fails inside libcurl's callbacks ends the exchange with an
// error; the failure never unwinds through libcurl.
TEST_F(HttpClientTest, AFailingHandlerEndsTheExchangeWithAnError)
{
    struct Case {
        const char* name;
        bool inResponse;
    };
    for (const auto& test : { Case { "response", true }, Case { "data", false } }) {
        CurlTransfer transfer(requestTo("forecast.svc1.localhost"));
        CurlTransfer::Events events;
        int pieces = 0;
        events.response = [&](const HttpResponse&) {
            if (test.inResponse)
                throw std::runtime_error("no room for the head");
        };
        events.data = [&](std::string_view) {
            ++pieces;
            throw std::runtime_error("no room for the body");
        };
        HttpResult result;
        EXPECT_NO_THROW(result = transfer.run(events)) << test.name;
        ASSERT_TRUE(result.error) << test.name;
        EXPECT_NE(result.error->detail.find(test.inResponse ? "no room for the head" : "no room for the body"),
            std::string::npos)
            << result.error->detail;
        EXPECT_EQ(pieces, test.inResponse ? 0 : 1) << test.name;
    }
    EXPECT_TRUE(CurlTransfer(requestTo("forecast.svc1.localhost")).run().succeeded());
}

TEST_F(HttpClientTest, PostSendsItsBody)
{
    HttpRequest request = requestTo("forecast.svc1.localhost", "/feed.xml");
    request.method = "POST";
    request.body = "a=1&b=2";
    HttpClient::sendSynchronousRequest(request);
    ASSERT_EQ(service.requestCount(), 1u);
    EXPECT_EQ(service.requests()[0].method, "POST");
    EXPECT_EQ(service.requests()[0].body, "a=1&b=2");
}

TEST_F(HttpClientTest, AnAnswerPastTheBodyLimitStopsWithANamedError)
{
    struct Case {
        SampleFailure failure;
        std::size_t limit;
    };
    const Case cases[] = {
        { SampleFailure::GzipBomb, BodyLimit::document },
        { SampleFailure::GzipBomb, BodyLimit::image },
        { SampleFailure::Endless, BodyLimit::document },
        { SampleFailure::Endless, BodyLimit::image },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(each.failure) << " limit " << each.limit);
        service.fail("oversized.svc1.localhost", each.failure);
        HttpRequest request = requestTo("oversized.svc1.localhost", "/feed.xml", 30);
        request.bodyLimit = each.limit;

        auto result = HttpClient::sendSynchronousRequest(request);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->domain, NetError::transportDomain);
        EXPECT_EQ(result.error->code, NetError::DataLengthExceedsMaximum);
        EXPECT_EQ(result.error->description, "The server's answer is larger than this request accepts.");
        EXPECT_NE(result.error->detail.find(std::to_string(each.limit)), std::string::npos) << result.error->detail;
        EXPECT_EQ(result.statusCode(), 200) << "the head that came is kept";
        EXPECT_TRUE(result.body.empty()) << "a cut body is not handed on";
    }
}

TEST_F(HttpClientTest, TheBodyLimitCountsDecodedBytesUpToAndIncludingTheLimit)
{
    const std::string plain(100'000, 'p');
    service.serveText("/sized.xml", plain);
    service.fail("packed.svc2.localhost", SampleFailure::Gzip);
    struct Case {
        std::string host;
        std::size_t limit;
        bool accepted;
    };
    const Case cases[] = {
        { "plain.svc2.localhost", plain.size(), true },
        { "plain.svc2.localhost", plain.size() - 1, false },
        // A hundred kilobytes of one letter are a few hundred bytes on the wire.
        { "packed.svc2.localhost", plain.size(), true },
        { "packed.svc2.localhost", plain.size() / 2, false },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.host + " limit " + std::to_string(each.limit));
        HttpRequest request = requestTo(each.host, "/sized.xml");
        request.bodyLimit = each.limit;
        auto result = HttpClient::sendSynchronousRequest(request);
        if (each.accepted) {
            ASSERT_TRUE(result.succeeded()) << result.error->detail;
            EXPECT_EQ(result.body, plain);
        } else {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->code, NetError::DataLengthExceedsMaximum);
        }
    }
}

TEST(HttpRequestDefaults, DocumentsGetAFewMegabytesAndQueuedImagesMore)
{
    EXPECT_EQ(HttpRequest().bodyLimit, BodyLimit::document);
    EXPECT_EQ(BodyLimit::document, std::size_t(8) << 20);
    EXPECT_GT(BodyLimit::image, BodyLimit::document);
    EXPECT_EQ(QueuedRequest::create("http://radar.svc1.localhost/t.png", nullptr)->bodyLimit(), BodyLimit::image);
}
