/*
 * Runs URLConnection against a local SampleService and checks which delegate calls arrive, in what
 * order and on which thread. The fixture serves one feed; each test starts a connection with a
 * ConnectionRecorder as delegate, then pumps the loop of the starting thread, since deliveries are
 * only posted there and run when it is pumped. Failure modes set on the service produce error
 * statuses, silence and endless bodies. In each test the recorder is declared before the
 * connection, because the connection does not own its delegate.
 */
#include "platform/net/URLConnection.h"

#include "platform/net/ThreadRunLoop.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"
#include "sample-service/SampleService.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zx;

namespace {

const std::string connectionFeedBody = "<?xml version=\"1.0\"?>\n<weather><cc><t>Sunny</t></cc></weather>\n";

// Takes no lock: the calls run on the starting thread's loop, and tests read the fields from that
// thread or after joining it.
class ConnectionRecorder final : public URLConnectionDelegate {
public:
    std::vector<std::string> events;
    std::string body;
    std::optional<HttpResponse> response;
    std::optional<NetError> error;
    std::vector<std::thread::id> threads;
    // Set by success and failure alike, so a test that waits for it must still look at events or
    // error to learn which came.
    bool done = false;
    std::function<void(URLConnection&)> onFinish;

    void connection(URLConnection&, const HttpResponse& head) override
    {
        note("response");
        response = head;
    }
    void connection(URLConnection&, const std::string& data) override
    {
        // The transport may split a body anywhere, so a run of pieces is noted once: response,
        // piece, piece, finished is recorded as response, data, finished. Only the first piece of
        // a run adds a thread id.
        if (events.empty() || events.back() != "data")
            note("data");
        body += data;
    }
    void connectionDidFinishLoading(URLConnection& connection) override
    {
        note("finished");
        done = true;
        // Comes last because the hook may destroy the connection, after which the reference is
        // dangling.
        if (onFinish)
            onFinish(connection);
    }
    void connection(URLConnection&, const NetError& failure) override
    {
        note("failed");
        error = failure;
        done = true;
    }

private:
    void note(const std::string& event)
    {
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
    }
};

class URLConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.serveText("/feed.xml", connectionFeedBody);
    }
    // Drops deliveries still queued on the shared main loop, so that none runs during the next
    // test.
    void TearDown() override { RunLoop::main().reset(); }

    HttpRequest requestTo(const std::string& host, double timeout = 5)
    {
        HttpRequest request;
        request.url = service.url(host, "/feed.xml");
        request.timeoutInterval = timeout;
        return request;
    }

    // The default of 10 outlasts the request's default timeout of 5, so an unanswered request ends
    // as a recorded failure before the pump gives up.
    bool pumpUntilDone(ConnectionRecorder& recorder, double seconds = 10)
    {
        return RunLoop::main().runUntil([&] { return recorder.done; }, seconds);
    }

    SampleService service;
};

} // namespace

TEST_F(URLConnectionTest, DeliversResponseDataAndEndInOrderOnTheStartingThread)
{
    ConnectionRecorder recorder;
    auto connection = URLConnection::start(requestTo("forecast.svc1.localhost"), &recorder);
    ASSERT_TRUE(pumpUntilDone(recorder));
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "response", "data", "finished" }));
    EXPECT_EQ(recorder.body, connectionFeedBody);
    EXPECT_EQ(recorder.response->statusCode, 200);
    for (auto id : recorder.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(connection->isFinished());
}

TEST_F(URLConnectionTest, StatusIsAResponseWhileTransportFailuresAreFailures)
{
    service.fail("missing.svc1.localhost", SampleFailure::Status, 404);
    service.fail("silent.svc1.localhost", SampleFailure::NoAnswer);

    ConnectionRecorder notFound;
    auto first = URLConnection::start(requestTo("missing.svc1.localhost"), &notFound);
    ASSERT_TRUE(pumpUntilDone(notFound));
    EXPECT_EQ(notFound.response->statusCode, 404);
    EXPECT_EQ(notFound.events.back(), "finished");

    ConnectionRecorder timedOut;
    auto second = URLConnection::start(requestTo("silent.svc1.localhost", 1.0), &timedOut);
    ASSERT_TRUE(pumpUntilDone(timedOut));
    EXPECT_EQ(timedOut.events, (std::vector<std::string> { "failed" }));
    EXPECT_EQ(timedOut.error->code, NetError::TimedOut);
}

TEST_F(URLConnectionTest, CancelledConnectionCallsNothingAfterwards)
{
    ConnectionRecorder recorder;
    auto connection = URLConnection::start(requestTo("forecast.svc2.localhost"), &recorder);
    // Let the worker finish and queue all of its deliveries, then cancel
    // before the loop runs any of them.
    ASSERT_TRUE(service.waitForRequests(1, 5));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Three posts are the least a full exchange makes: head, one piece of body, end. The count can
    // only grow here, as nothing pumps the loop.
    while (RunLoop::main().pendingPostCount() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(RunLoop::main().pendingPostCount(), 3u);
    connection->cancel();
    // The queued calls do run, but each finds the cancelled mark and returns before reaching the
    // delegate.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(connection->isCancelled());
}

TEST_F(URLConnectionTest, CancelFromAnotherThreadStopsAHangingRequest)
{
    service.fail("silent.svc2.localhost", SampleFailure::NoAnswer);
    ConnectionRecorder recorder;
    auto connection = URLConnection::start(requestTo("silent.svc2.localhost", 30), &recorder);
    std::thread canceller([&] {
        service.waitForRequests(1, 5);
        connection->cancel();
    });
    // The main thread pumps nothing while it joins, so no delegate call holds the delivery lock
    // that cancel() takes when called from another thread.
    canceller.join();
    RunLoop::main().runFor(0.3);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(connection->isFinished());
}

TEST_F(URLConnectionTest, AConnectionThatGoesEndsItsWorker)
{
    service.fail("silent.svc2.localhost", SampleFailure::NoAnswer);
    ConnectionRecorder recorder;
    auto connection = URLConnection::start(requestTo("silent.svc2.localhost", 600), &recorder);
    ASSERT_TRUE(service.waitForRequests(1, 5));
    // The name must match the one URLConnection gives its TaskGroup. An exact count works because
    // destroying a connection joins its worker, leaving none from earlier tests.
    EXPECT_EQ(Thread::running("zx-net-request"), 1);
    connection.reset();
    EXPECT_EQ(Thread::running("zx-net-request"), 0) << "the worker left its transfer and was joined";
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(URLConnectionTest, WorkerThreadGetsItsCallbacksOnItsOwnLoop)
{
    ConnectionRecorder recorder;
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        auto connection = URLConnection::start(requestTo("places.loc1.localhost"), &recorder);
        // Must be the thread that called start(): its loop was made there and nobody else pumps
        // it.
        ThreadRunLoop::current()->runUntil([&] { return recorder.done; }, 10);
    });
    worker.join();
    ASSERT_TRUE(recorder.done);
    EXPECT_EQ(recorder.body, connectionFeedBody);
    for (auto id : recorder.threads)
        EXPECT_EQ(id, workerId);
    EXPECT_EQ(RunLoop::main().pendingPostCount(), 0u);
}

TEST_F(URLConnectionTest, AThreadsLoopGoesWhenItEndsThoughItsConnectionStillRuns)
{
    // Deliveries posted to the loop hold the connection's state: were the
    // loop held back by that state, the two would keep each other for good.
    ConnectionRecorder recorder;
    std::unique_ptr<URLConnection> connection;
    std::weak_ptr<RunLoop> loop;
    std::thread worker([&] {
        loop = ThreadRunLoop::current();
        connection = URLConnection::start(requestTo("places.loc2.localhost"), &recorder);
    });
    worker.join();
    // Waits instead of checking at once, because the connection's worker may hold a strong
    // reference for a moment while it posts a delivery.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return loop.expired(); }, 10));
    connection.reset();
    EXPECT_FALSE(recorder.done) << "nothing runs on the loop of an ended thread";
}

TEST_F(URLConnectionTest, DelegateMayDestroyTheConnectionWhenItEnds)
{
    ConnectionRecorder recorder;
    auto connection = URLConnection::start(requestTo("forecast.svc3.localhost"), &recorder);
    // Destroys the connection inside its own delegate call. This does not deadlock: on the
    // delivering thread the destructor skips the delivery lock, and the running call keeps the
    // shared state alive.
    recorder.onFinish = [&](URLConnection&) { connection.reset(); };
    ASSERT_TRUE(pumpUntilDone(recorder));
    EXPECT_FALSE(connection);
}

TEST_F(URLConnectionTest, AnEndlessAnswerStopsAtTheBodyLimitWithANamedError)
{
    service.fail("endless.svc1.localhost", SampleFailure::Endless);
    HttpRequest request = requestTo("endless.svc1.localhost", 30);
    request.bodyLimit = std::size_t(1) << 20;
    ConnectionRecorder recorder;
    auto connection = URLConnection::start(request, &recorder);
    ASSERT_TRUE(pumpUntilDone(recorder, 30));
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "response", "data", "failed" }));
    ASSERT_TRUE(recorder.error);
    EXPECT_EQ(recorder.error->code, NetError::DataLengthExceedsMaximum);
    EXPECT_LE(recorder.body.size(), request.bodyLimit) << "nothing past the limit is delivered";
    // With a limit of 1048576 bytes, more than 524288 must have arrived, which shows that pieces
    // are delivered as they come and not withheld when the exchange fails.
    EXPECT_GT(recorder.body.size(), request.bodyLimit / 2);
}
