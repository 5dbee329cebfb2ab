#include "platform/net/DownloadSession.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "sample-service/SampleService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace zx;

namespace {

const std::string feedBody = "<?xml version=\"1.0\"?>\n<weather dataPending=\"0\"><cc/></weather>\n";

// Records what the session reports, from the session's delegate thread.
class Recorder final : public DownloadSessionDelegate {
public:
    struct Finished {
        std::uint64_t task;
        std::string contents;
        std::string file;
        int status;
    };
    struct Completed {
        std::uint64_t task;
        std::optional<NetError> error;
        std::string originalURL;
        int status;
    };

    void URLSession(DownloadSession&, DownloadTask& task, const std::string& file) override
    {
        std::lock_guard guard(lock);
        finished.push_back(
            { task.taskIdentifier(), FileUtil::readFile(file).value_or("<unreadable>"), file, task.statusCode() });
        threads.push_back(std::this_thread::get_id());
    }
    void URLSession(DownloadSession&, DownloadTask& task, const std::optional<NetError>& error) override
    {
        std::lock_guard guard(lock);
        completed.push_back({ task.taskIdentifier(), error, task.originalRequest().url, task.statusCode() });
        threads.push_back(std::this_thread::get_id());
    }

    std::mutex lock;
    std::vector<Finished> finished;
    std::vector<Completed> completed;
    std::vector<std::thread::id> threads;
};

class DownloadSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Temporary files go below a home of this test run, not the user's.
        setenv("ZEPHYRIX_HOME", (::testing::TempDir() + "zx-net-downloads-" + std::to_string(getpid())).c_str(), 1);
    }

    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.serveText("/pending.xml", feedBody);
        session = DownloadSession::backgroundSession("zx.test.downloads", &recorder);
    }
    void TearDown() override
    {
        session->invalidateAndCancel();
        session->waitUntilIdle(5);
    }

    HttpRequest requestTo(const std::string& host, double timeout = 5)
    {
        HttpRequest request;
        request.url = service.url(host, "/pending.xml");
        request.timeoutInterval = timeout;
        return request;
    }

    SampleService service;
    Recorder recorder;
    std::shared_ptr<DownloadSession> session;
};

} // namespace

TEST_F(DownloadSessionTest, ReportsAFinishedDownloadThenItsCompletionOnAWorker)
{
    auto task = session->downloadTaskWithRequest(requestTo("forecast.svc1.localhost"));
    EXPECT_EQ(task->state(), DownloadTask::State::Suspended);
    EXPECT_EQ(service.requestCount(), 0u) << "nothing is sent before resume()";
    task->resume();
    ASSERT_TRUE(session->waitUntilIdle(10));

    ASSERT_EQ(recorder.finished.size(), 1u);
    EXPECT_EQ(recorder.finished[0].task, task->taskIdentifier());
    EXPECT_EQ(recorder.finished[0].contents, feedBody);
    EXPECT_EQ(recorder.finished[0].status, 200);
    EXPECT_FALSE(FileUtil::exists(recorder.finished[0].file)) << "the temporary file goes after the call";
    ASSERT_EQ(recorder.completed.size(), 1u);
    EXPECT_FALSE(recorder.completed[0].error);
    EXPECT_EQ(recorder.completed[0].originalURL, service.url("forecast.svc1.localhost", "/pending.xml"));
    EXPECT_EQ(task->state(), DownloadTask::State::Completed);
    for (auto id : recorder.threads)
        EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(session->tasks().empty());
}

TEST_F(DownloadSessionTest, StatusAndTransportFailuresComplete)
{
    service.fail("missing.svc1.localhost", SampleFailure::Status, 404);
    auto notFound = session->downloadTaskWithRequest(requestTo("missing.svc1.localhost"));
    HttpRequest refusedRequest;
    refusedRequest.url = "http://forecast.svc1.localhost:1/pending.xml";
    auto refused = session->downloadTaskWithRequest(refusedRequest);
    notFound->resume();
    refused->resume();
    ASSERT_TRUE(session->waitUntilIdle(10));

    ASSERT_EQ(recorder.completed.size(), 2u);
    for (auto& completed : recorder.completed) {
        if (completed.task == notFound->taskIdentifier()) {
            EXPECT_FALSE(completed.error);
            EXPECT_EQ(completed.status, 404);
        } else {
            ASSERT_TRUE(completed.error);
            EXPECT_EQ(completed.error->code, NetError::CannotConnectToHost);
            EXPECT_EQ(completed.status, 0);
        }
    }
    ASSERT_EQ(recorder.finished.size(), 1u) << "only the answered download has a file";
    EXPECT_EQ(recorder.finished[0].task, notFound->taskIdentifier());
}

TEST_F(DownloadSessionTest, ListsAndCancelsItsTasks)
{
    service.fail("silent.svc2.localhost", SampleFailure::NoAnswer);
    auto running = session->downloadTaskWithRequest(requestTo("silent.svc2.localhost", 30));
    auto waiting = session->downloadTaskWithRequest(requestTo("silent.svc2.localhost", 30));
    running->resume();
    ASSERT_TRUE(service.waitForRequests(1, 5));
    auto listed = session->tasks();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]->taskIdentifier(), running->taskIdentifier());
    EXPECT_EQ(listed[0]->state(), DownloadTask::State::Running);
    EXPECT_EQ(listed[1]->state(), DownloadTask::State::Suspended);

    session->cancelAllTasks();
    ASSERT_TRUE(session->waitUntilIdle(5));
    ASSERT_EQ(recorder.completed.size(), 2u);
    for (auto& completed : recorder.completed) {
        ASSERT_TRUE(completed.error);
        EXPECT_EQ(completed.error->code, NetError::Cancelled);
    }
    EXPECT_TRUE(recorder.finished.empty());
}

TEST_F(DownloadSessionTest, OneSessionPerIdentifierUntilInvalidated)
{
    EXPECT_EQ(DownloadSession::backgroundSession("zx.test.downloads", nullptr), session);
    EXPECT_EQ(session->delegate(), &recorder);
    auto other = DownloadSession::backgroundSession("zx.test.other", nullptr);
    EXPECT_NE(other, session);
    EXPECT_EQ(other->identifier(), "zx.test.other");
    other->invalidateAndCancel();
    EXPECT_NE(DownloadSession::backgroundSession("zx.test.other", nullptr), other);
    DownloadSession::backgroundSession("zx.test.other", nullptr)->invalidateAndCancel();
}

TEST_F(DownloadSessionTest, AGzipBombStopsAtTheBodyLimitAndLeavesNoFile)
{
    service.fail("bomb.svc1.localhost", SampleFailure::GzipBomb);
    auto task = session->downloadTaskWithRequest(requestTo("bomb.svc1.localhost", 30));
    task->resume();
    ASSERT_TRUE(session->waitUntilIdle(30));

    ASSERT_EQ(recorder.completed.size(), 1u);
    ASSERT_TRUE(recorder.completed[0].error);
    EXPECT_EQ(recorder.completed[0].error->code, NetError::DataLengthExceedsMaximum);
    EXPECT_EQ(recorder.completed[0].status, 200);
    EXPECT_TRUE(recorder.finished.empty()) << "no part of the answer reaches the delegate";
    for (auto& name : FileUtil::listFolder(Paths::temporary()))
        EXPECT_EQ(name.rfind("download-", 0), std::string::npos) << name;
}
