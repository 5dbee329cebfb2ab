/*
 * Drives WebServiceManager against answers served by the test fixture and checks what the
 * completion receives and when. Most cases go through fetch, which sends a GET, notes whether the
 * completion ran before the send returned, then pumps the main loop until the answer is in. The
 * missing-request case calls sendRequest itself, since fetch builds a request from its URL. JSON
 * parsing is checked without any exchange, and the debug alert is checked down to its text.
 */
#include "app/PhotoNetworkTestSupport.h"
#include "app/WebServiceManager.h"

#include "platform/foundation/MainThread.h"

using namespace photo_test;

namespace {

struct Answer {
    bool called { false };
    bool onMainThread { false };
    WebServiceManager::Data data;
    std::optional<WebServiceManager::Error> error;
};

class WebServiceManagerTest : public PhotoNetworkTest {
protected:
    // Sends a request for the address and waits for its completion.
    Answer fetch(const std::string& url, bool* calledBeforeReturn = nullptr)
    {
        // Shared with the completion, so a late answer still has somewhere to write if the wait
        // below has timed out and this call has returned.
        auto answer = std::make_shared<Answer>();
        WebServiceManager::sendRequest(WebServiceManager::requestWithUrlString(url),
            [answer](const WebServiceManager::Data& data, const std::optional<WebServiceManager::Error>& error) {
                answer->called = true;
                answer->onMainThread = zx::MainThread::isCurrent();
                answer->data = data;
                answer->error = error;
            });
        // Read before the loop is pumped: at this point only a completion run inside sendRequest
        // itself can have set the flag.
        if (calledBeforeReturn)
            *calledBeforeReturn = answer->called;
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT;
        // after a timeout the caller gets an Answer with `called` still false.
        EXPECT_TRUE(pumpUntil([&] { return answer->called; }, 30));
        return *answer;
    }
};

TEST_F(WebServiceManagerTest, ARequestIsAGetForTheAddress)
{
    auto request = WebServiceManager::requestWithUrlString("http://example.localhost/a?b=1");
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->url, "http://example.localhost/a?b=1");
}

TEST_F(WebServiceManagerTest, AnAnswerOf200IsDataAndAnyOtherStatusIsNoneEvenWithABody)
{
    service.serveText("/ok", R"({"data":{"id":"7"}})", kAPIHost, 200, "application/json");
    service.serveText("/missing", R"({"data":"a body all the same"})", kAPIHost, 404, "application/json");
    service.serveText("/broken", "oops", kAPIHost, 503, "text/plain");
    struct Case {
        const char* path;
        bool data;
    };
    // The two bodies served with 404 and 503 must be dropped, yet no error is given, since the
    // error only speaks of the exchange and not of the status.
    for (const Case& c : { Case { "/ok", true }, Case { "/missing", false }, Case { "/broken", false } }) {
        SCOPED_TRACE(c.path);
        bool early = true;
        Answer answer = fetch(service.url(kAPIHost, c.path), &early);
        EXPECT_FALSE(early) << "an answer over the network never comes before the send returns";
        EXPECT_TRUE(answer.onMainThread);
        EXPECT_EQ(answer.data.has_value(), c.data);
        EXPECT_FALSE(answer.error) << "the exchange itself worked";
    }
    auto requests = apiRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    // The counter goes down before the completion is called, so it is already zero once the last
    // answer has arrived.
    EXPECT_EQ(WebServiceManager::networkActivityCount(), 0);
}

TEST_F(WebServiceManagerTest, AFailedConnectionGivesNoDataAndTheTransportError)
{
    service.fail(kAPIHost, zx::SampleFailure::Refuse);
    Answer answer = fetch(service.url(kAPIHost, "/ok"));
    EXPECT_FALSE(answer.data);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->domain, WebServiceManager::kTransportDomain);
    EXPECT_NE(answer.error->code, 0);
}

TEST_F(WebServiceManagerTest, WithoutANetworkTheCompletionRunsBeforeTheSendReturns)
{
    useNetwork(false);
    bool early = false;
    Answer answer = fetch(service.url(kAPIHost, "/ok"), &early);
    EXPECT_TRUE(early);
    EXPECT_FALSE(answer.data);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->domain, "Network is not available!");
    EXPECT_EQ(answer.error->code, 0);
    // The send stops at the network check, so nothing may have reached the service.
    EXPECT_TRUE(apiRequests().empty());
}

TEST_F(WebServiceManagerTest, AMissingRequestIsReportedAndAnsweredAsAFailure)
{
    auto answer = std::make_shared<Answer>();
    WebServiceManager::sendRequest(
        nullptr, [answer](const WebServiceManager::Data& data, const std::optional<WebServiceManager::Error>& error) {
            answer->called = true;
            answer->data = data;
            answer->error = error;
        });
    // A missing request is answered through the main loop even though nothing is sent, so the
    // completion cannot have run yet.
    EXPECT_FALSE(answer->called);
    ASSERT_TRUE(pumpUntil([&] { return answer->called; }, 5));
    EXPECT_FALSE(answer->data);
    EXPECT_TRUE(answer->error);
    auto* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "DebugError (Please report)");
    EXPECT_EQ(alert->message(), "Condition Failed (request)\n\nWebServiceManager\nLine No: 65");
}

TEST_F(WebServiceManagerTest, OnlyUtf8JsonBecomesADocument)
{
    struct Case {
        std::string data;
        bool document;
    };
    // The last two cases hold broken UTF-8: the bytes ff and fe occur in no valid sequence, and c3
    // opens a two-byte sequence that 28 cannot continue.
    const Case cases[] = {
        { R"({"data":{"name":"Zoë"}})", true },
        { "[1,2,3]", true },
        { "not json", false },
        { "", false },
        { std::string("{\"a\":\"\xff\xfe\"}"), false },
        { std::string("\"\xc3\x28\""), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(WebServiceManager::JSONData(c.data).has_value(), c.document);
    }
    EXPECT_EQ((*WebServiceManager::JSONData(std::string(R"({"data":{"name":"Zoë"}})")))["data"]["name"], "Zoë");
    // Bad text only gives nullopt; the alert is kept for data that is missing altogether, which
    // the next call passes.
    EXPECT_FALSE(shownAlert());
    EXPECT_FALSE(WebServiceManager::JSONData(std::nullopt));
    auto* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Condition Failed (data)\n\nWebServiceManager\nLine No: 97");
}

} // namespace
