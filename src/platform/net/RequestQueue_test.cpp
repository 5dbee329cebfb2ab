/*
 * Runs request queues against a sample service and checks what the delegate hears, what reaches
 * the server and what is left in the cache folder. The fixture gives each test its own folder, a
 * shared cache with an age limit and a queue of two workers; a recorder notes the reports with
 * their user data and thread. Downloads happen on the queue's threads, so a test adds requests and
 * then runs the main loop, where the reports arrive, until enough have come. The service's request
 * count tells a cache hit or an unsent request from a download.
 */
#include "platform/net/RequestQueue.h"

#include "platform/base/Clock.h"
#include "platform/foundation/FileUtil.h"
#include "platform/net/DownloadCache.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"
#include "sample-service/SampleService.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace zx;

namespace {

// Differs from the texts the tests put in the cache by hand, so a body shows where it came from.
const std::string tileBytes(300, 'T');

class QueueRecorder final : public QueuedRequestDelegate {
public:
    std::vector<std::string> events;
    std::vector<std::uint64_t> userData;
    std::optional<NetError> error;
    std::vector<bool> onMainThread;

    void requestFinished(QueuedRequest& request) override { note("finished", request); }
    void requestCancelled(QueuedRequest& request) override { note("cancelled", request); }
    void requestFailed(QueuedRequest& request, const NetError& failure) override
    {
        error = failure;
        note("failed", request);
    }

private:
    void note(const std::string& event, QueuedRequest& request)
    {
        events.push_back(event);
        userData.push_back(request.userData());
        onMainThread.push_back(RunLoop::isMainThread());
    }
};

class RequestQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.serveText("/ridge/tile.png", tileBytes, "", 200, "image/png");
        // Process id and test name keep runs side by side, and tests within one run, out of each
        // other's files.
        folder = ::testing::TempDir() + "zx-url-cache-" + std::to_string(getpid()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        cache = std::make_shared<DownloadCache>(folder);
        cache->setInvalidationAge(21600);
        // Set before a request is made, since its constructor takes the shared cache and keeps it.
        DownloadCache::setSharedCache(cache);
    }
    void TearDown() override
    {
        // The order matters: cancelling stops transfers still in flight, the first loop waits for
        // the workers to take them off the list, and the second delivers the reports they left,
        // all before the cache folder goes.
        queue.cancelAllRequests();
        RunLoop::main().runUntil([&] { return queue.requestsCount() == 0; }, 5);
        RunLoop::main().runUntilIdle();
        RunLoop::main().reset();
        DownloadCache::setSharedCache(nullptr);
        FileUtil::removeTree(folder);
    }

    std::shared_ptr<QueuedRequest> add(const std::string& host, QueueRecorder& recorder, std::uint64_t userData = 0)
    {
        auto request = QueuedRequest::create(service.url(host, "/ridge/tile.png"), &recorder);
        request->setUserData(userData);
        request->setTimeoutInterval(5);
        queue.addRequest(request);
        return request;
    }

    bool pumpUntil(QueueRecorder& recorder, std::size_t events)
    {
        return RunLoop::main().runUntil([&] { return recorder.events.size() >= events; }, 10);
    }

    SampleService service;
    RequestQueue queue { 2 };
    std::string folder;
    std::shared_ptr<DownloadCache> cache;
};

} // namespace

TEST(DownloadCacheNames, EntriesAreNamedByTheMD5OfTheURL)
{
    DownloadCache cache("/tmp/zx-names");
    EXPECT_EQ(
        DownloadCache::keyForURL("http://radar.svc1.localhost/ridge/t_4-1-2.png"), "282fc11db8e2a321baf86c492868e550");
    EXPECT_EQ(cache.pathForURL("http://radar.svc1.localhost/ridge/t_4-1-2.png"),
        "/tmp/zx-names/282fc11db8e2a321baf86c492868e550");
}

TEST_F(RequestQueueTest, DownloadIsStoredUnderTheMD5OfItsURLAndReportedOnTheMainThread)
{
    QueueRecorder recorder;
    // The value needs more than 32 bits, so user data cut short on the way would show.
    auto request = add("radar.svc1.localhost", recorder, 0x1234567890abcdefULL);
    ASSERT_TRUE(pumpUntil(recorder, 1));
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "finished" }));
    EXPECT_EQ(recorder.userData[0], 0x1234567890abcdefULL);
    EXPECT_TRUE(recorder.onMainThread[0]);
    EXPECT_EQ(request->responseData(), tileBytes);
    EXPECT_EQ(request->responseStatusCode(), 200);
    EXPECT_FALSE(request->didUseCachedResponse());
    EXPECT_EQ(FileUtil::readFile(folder + "/" + DownloadCache::keyForURL(request->url())), tileBytes);
    EXPECT_EQ(FileUtil::listFolder(folder).size(), 1u);
}

TEST_F(RequestQueueTest, CachedTileIsServedWithoutARequestUntilItExpires)
{
    ScopedManualClock clock(1'800'000'000.0);
    std::string url = service.url("radar.svc2.localhost", "/ridge/tile.png");
    ASSERT_TRUE(cache->storeData(url, "cached tile"));

    QueueRecorder fromCache;
    auto first = add("radar.svc2.localhost", fromCache);
    ASSERT_TRUE(pumpUntil(fromCache, 1));
    EXPECT_EQ(fromCache.events, (std::vector<std::string> { "finished" }));
    EXPECT_TRUE(first->didUseCachedResponse());
    EXPECT_EQ(first->responseData(), "cached tile");
    EXPECT_EQ(service.requestCount(), 0u);

    // The entry is now 21600 s old, the very age set in SetUp(), and still current; one second
    // more, 21601, expires it. It stays in the cache until it is replaced, which is why
    // hasEntryForURL() still holds.
    clock.advance(21600);
    EXPECT_TRUE(cache->isEntryCurrentForURL(url)) << "exactly the invalidation age is not yet expired";
    clock.advance(1);
    EXPECT_FALSE(cache->isEntryCurrentForURL(url));
    EXPECT_TRUE(cache->hasEntryForURL(url));

    QueueRecorder fromNetwork;
    auto second = add("radar.svc2.localhost", fromNetwork);
    ASSERT_TRUE(pumpUntil(fromNetwork, 1));
    EXPECT_FALSE(second->didUseCachedResponse());
    EXPECT_EQ(second->responseData(), tileBytes);
    EXPECT_EQ(service.requestCount(), 1u);
    EXPECT_EQ(cache->cachedDataForURL(url), tileBytes) << "the fresh download replaced the expired entry";
}

TEST_F(RequestQueueTest, IgnoringTheLocalCacheAlwaysAsksTheServer)
{
    std::string url = service.url("radar.svc3.localhost", "/ridge/tile.png");
    cache->storeData(url, "stale");
    QueueRecorder recorder;
    auto request = QueuedRequest::create(url, &recorder);
    // The policy skips just the read: perform() still stores the answer, so "stale" is replaced.
    request->setCachePolicy(CachePolicy::IgnoreLocalCache);
    queue.addRequest(request);
    ASSERT_TRUE(pumpUntil(recorder, 1));
    EXPECT_EQ(request->responseData(), tileBytes);
    EXPECT_EQ(service.requestCount(), 1u);
    EXPECT_EQ(cache->cachedDataForURL(url), tileBytes);
}

TEST_F(RequestQueueTest, MissingTileFailsWithCode404AndNothingIsCached)
{
    service.fail("radar.svc4.localhost", SampleFailure::Status, 404);
    QueueRecorder recorder;
    auto request = add("radar.svc4.localhost", recorder, 7);
    ASSERT_TRUE(pumpUntil(recorder, 1));
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "failed" }));
    EXPECT_EQ(recorder.error->code, 404);
    EXPECT_EQ(recorder.error->domain, NetError::httpDomain);
    // The response is kept beside the error, so the status can still be read after a failure.
    EXPECT_EQ(request->responseStatusCode(), 404);
    EXPECT_FALSE(cache->hasEntryForURL(request->url()));

    // An empty entry is a hit, not a miss: the cache answers it with an empty string rather than
    // with no value.
    ASSERT_TRUE(cache->storeEmptyEntryForURL(request->url()));
    EXPECT_EQ(cache->cachedDataForURL(request->url()), "");
}

TEST_F(RequestQueueTest, CancelAllReportsEachRequestOnceAndSendsNoMore)
{
    RequestQueue single(1);
    service.fail("radar.svc5.localhost", SampleFailure::NoAnswer);
    QueueRecorder recorder;
    std::vector<std::shared_ptr<QueuedRequest>> requests;
    for (std::uint64_t i = 1; i <= 3; ++i) {
        auto request = QueuedRequest::create(service.url("radar.svc5.localhost", "/ridge/tile.png"), &recorder);
        request->setUserData(i);
        // Longer than the wait for the first request below, so that a time-out does not end it as
        // failed before the cancel comes.
        request->setTimeoutInterval(30);
        single.addRequest(request);
        requests.push_back(request);
    }
    ASSERT_TRUE(service.waitForRequests(1, 5));
    // One request is running on the single worker and two wait; the count takes in both.
    EXPECT_EQ(single.requestsCount(), 3u);
    EXPECT_EQ(single.requests()[0], requests[0]);

    single.cancelAllRequests();
    ASSERT_TRUE(pumpUntil(recorder, 3));
    RunLoop::main().runUntil([&] { return single.requestsCount() == 0; }, 5);
    // Leaves time for a second report of the same request, which would be wrong, to turn up.
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "cancelled", "cancelled", "cancelled" }));
    // The running request is cancelled first and the other two in the order of the line, which
    // gives 1, 2, 3.
    EXPECT_EQ(recorder.userData, (std::vector<std::uint64_t> { 1, 2, 3 }));
    EXPECT_EQ(service.requestCount(), 1u) << "waiting requests were never sent";
    for (auto& request : requests)
        EXPECT_TRUE(request->isCancelled());
}

TEST_F(RequestQueueTest, AQueueThatGoesCancelsItsRequestsAndEndsItsWorkers)
{
    service.fail("radar.svc5.localhost", SampleFailure::NoAnswer);
    QueueRecorder recorder;
    {
        RequestQueue going(2);
        for (std::uint64_t i = 1; i <= 3; ++i) {
            auto request = QueuedRequest::create(service.url("radar.svc5.localhost", "/ridge/tile.png"), &recorder);
            request->setUserData(i);
            // Ten minutes, so if the block ends soon it is the destructor's cancelling that ended
            // the transfers, not a time-out.
            request->setTimeoutInterval(600);
            going.addRequest(request);
        }
        ASSERT_TRUE(service.waitForRequests(2, 5));
    }
    EXPECT_EQ(Thread::running("zx-net-queue"), 0) << "the workers left their transfers and were joined";
    // The cancellations were posted to the main loop and hold their requests, so they arrive
    // although the queue is gone.
    ASSERT_TRUE(pumpUntil(recorder, 3));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "cancelled", "cancelled", "cancelled" }));
    EXPECT_EQ(service.requestCount(), 2u) << "the waiting request was never sent";
}

TEST_F(RequestQueueTest, CancelledRequestIsNotReportedAsFinished)
{
    QueueRecorder recorder;
    auto request = add("radar.svc1.localhost", recorder);
    // However far the worker has got, its report can run only on the main loop, which has not run
    // since the request was added, so cancel() gets there first. The second call finds the request
    // cancelled and posts nothing.
    request->cancel();
    request->cancel();
    RunLoop::main().runUntil([&] { return queue.requestsCount() == 0; }, 5);
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "cancelled" }));
}

TEST_F(RequestQueueTest, RemoveAllExpiredStopsAfterTheLimitPlusOne)
{
    ScopedManualClock clock(1'800'000'000.0);
    for (int i = 0; i < 6; ++i)
        cache->storeData("http://radar.svc1.localhost/old/" + std::to_string(i), "old");
    clock.advance(30000);
    cache->storeData("http://radar.svc1.localhost/new/1", "new");
    cache->storeData("http://radar.svc1.localhost/new/2", "new");

    // Six entries have expired and a limit of 2 ends the pass after the third, so 8 - 3 = 5 files
    // remain. The second pass, with room to spare, takes the other 3 and leaves the 2 new ones.
    EXPECT_EQ(cache->removeAllExpired(2), 3);
    EXPECT_EQ(FileUtil::listFolder(folder).size(), 5u);
    EXPECT_EQ(cache->removeAllExpired(200), 3);
    EXPECT_EQ(FileUtil::listFolder(folder).size(), 2u);
    EXPECT_TRUE(cache->isEntryCurrentForURL("http://radar.svc1.localhost/new/1"));
}

TEST_F(RequestQueueTest, AnImageAnswerPastTheImageLimitFailsAndIsNotCached)
{
    service.fail("radar.svc6.localhost", SampleFailure::GzipBomb);
    QueueRecorder recorder;
    auto request = add("radar.svc6.localhost", recorder);
    ASSERT_TRUE(pumpUntil(recorder, 1));
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "failed" }));
    EXPECT_EQ(recorder.error->code, NetError::DataLengthExceedsMaximum);
    // The detail names the limit itself, which shows that BodyLimit::image, set in the request's
    // constructor, was the one applied.
    EXPECT_NE(recorder.error->detail.find(std::to_string(BodyLimit::image)), std::string::npos);
    EXPECT_TRUE(request->responseData().empty());
    EXPECT_FALSE(cache->hasEntryForURL(request->url()));
}
