/*
 * Carries each download from a worker thread to the delegate. run() streams the body into a
 * temporary file on a worker, then complete() posts one job to the delegate queue that offers the
 * file, marks the task completed, reports the outcome and drops the task from the session's list.
 * The registry keeps sessions alive by identifier under its own lock, m_lock guards the task list,
 * and each task's lock guards its response, state and error.
 */
#include "platform/net/DownloadSession.h"

#include "platform/base/NoDestructor.h"
#include "platform/base/PrivateFiles.h"
#include "platform/foundation/Paths.h"
#include "platform/net/CurlTransfer.h"
#include "platform/runtime/PostTask.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <thread>
#include <unistd.h>

namespace zx {

namespace {

    std::mutex& registryLock()
    {
        static std::mutex lock;
        return lock;
    }

    std::map<std::string, std::shared_ptr<DownloadSession>>& registry()
    {
        // Never destroyed: a session lives until it is invalidated; the
        // program's end stops its downloads.
        static NoDestructor<std::map<std::string, std::shared_ptr<DownloadSession>>> sessions;
        return *sessions;
    }

} // namespace

std::shared_ptr<DownloadSession> DownloadSession::backgroundSession(
    const std::string& identifier, DownloadSessionDelegate* delegate)
{
    std::lock_guard guard(registryLock());
    // Indexing inserts an empty slot for a new identifier, filled before the lock is released, so
    // two callers at once get the same session.
    auto& session = registry()[identifier];
    if (!session)
        session = std::make_shared<DownloadSession>(Passkey {}, identifier, delegate);
    else if (delegate)
        session->m_delegate = delegate;
    return session;
}

DownloadSession::DownloadSession(Passkey, std::string identifier, DownloadSessionDelegate* delegate)
    : m_identifier(std::move(identifier))
    , m_delegate(delegate)
    , m_delegateQueue("zx.download." + m_identifier)
{ }

DownloadSession::~DownloadSession()
{
    // Running downloads end as cancelled; a worker that let go of the
    // session's last reference is joined later by the runtime.
    m_workers.stopAndWait();
}

std::shared_ptr<DownloadTask> DownloadSession::downloadTaskWithRequest(HttpRequest request)
{
    auto task = std::make_shared<DownloadTask>(m_nextIdentifier++, std::move(request));
    // The task refers back weakly because the session's list owns the task; a strong reference
    // would keep both alive in a cycle.
    task->m_session = weak_from_this();
    std::lock_guard guard(m_lock);
    m_tasks.push_back(task);
    return task;
}

std::vector<std::shared_ptr<DownloadTask>> DownloadSession::tasks() const
{
    std::lock_guard guard(m_lock);
    return m_tasks;
}

void DownloadSession::cancelAllTasks()
{
    // tasks() returns a copy, so cancel() runs without m_lock held and the list may change during
    // the loop.
    for (auto& task : tasks())
        task->cancel();
}

void DownloadSession::invalidateAndCancel()
{
    cancelAllTasks();
    std::lock_guard guard(registryLock());
    auto it = registry().find(m_identifier);
    // The slot may already belong to a newer session under the same identifier, which a second
    // call on the old one must leave registered.
    if (it != registry().end() && it->second.get() == this)
        registry().erase(it);
}

bool DownloadSession::waitUntilIdle(double timeoutSeconds) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!tasks().empty()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    // A task leaves the list at the end of its delegate job, so an empty list can be seen just
    // before that job returns; the queue is waited for as well. The time left is clamped because
    // the deadline may have just passed.
    return m_delegateQueue.waitUntilIdle(std::max(left, 0.0));
}

void DownloadSession::run(const std::shared_ptr<DownloadTask>& task)
{
    auto self = shared_from_this();
    bool started = m_workers.post([self, task] {
        std::string file = Paths::temporary() + "/download-" + std::to_string(getpid()) + "-"
            + std::to_string(std::hash<std::string> {}(self->m_identifier)) + "-"
            + std::to_string(task->taskIdentifier()) + ".tmp";
        // What is downloaded is the user's alone until the delegate moves it on (0600).
        int fd = PrivateFiles::openFile(file, O_TRUNC);
        std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        // A successful fdopen() hands the descriptor to the stream, and fclose() closes it; after
        // a failure it must be closed here.
        if (fd >= 0 && !out)
            ::close(fd);
        bool writeFailed = out == nullptr;
        CurlTransfer::Events events;
        events.response = [task](const HttpResponse& head) {
            std::lock_guard guard(task->m_lock);
            task->m_response = head;
        };
        events.data = [&](std::string_view piece) {
            if (out && std::fwrite(piece.data(), 1, piece.size(), out) != piece.size())
                writeFailed = true;
        };
        HttpResult result = task->m_transfer->run(events);
        // Buffered bytes may reach the disk only now, so a full disk can first show here. Closing
        // also has to come before the delegate is given the file.
        if (out && std::fclose(out) != 0)
            writeFailed = true;
        if (result.response) {
            std::lock_guard guard(task->m_lock);
            task->m_response = result.response;
        }
        std::optional<NetError> error = result.error;
        // The transfer's own error takes precedence; a write failure is reported only when the
        // exchange itself succeeded.
        if (!error && writeFailed)
            error = NetError::transport(NetError::CannotCreateFile);
        if (error)
            std::remove(file.c_str());
        self->complete(task, error ? std::string() : file, error);
    });
    // The program is ending: the task ends as cancelled, as its transfer would have.
    if (!started)
        complete(task, {}, NetError::transport(NetError::Cancelled));
}

void DownloadSession::complete(
    const std::shared_ptr<DownloadTask>& task, const std::string& file, std::optional<NetError> error)
{
    auto self = shared_from_this();
    // The delegate hears of every task, whoever else let go of the session.
    postTask(
        kUnowned,
        [self, task, file, error] {
            // Read once, so both calls below reach the same delegate even if it is replaced in
            // between.
            DownloadSessionDelegate* delegate = self->m_delegate;
            if (!file.empty()) {
                if (delegate)
                    delegate->URLSession(*self, *task, file);
                // The file is gone once the delegate's call returns, so the delegate must move or
                // copy it during that call. Without a delegate it is simply deleted.
                std::remove(file.c_str());
            }
            {
                // The state is set before the final call, so the delegate sees a completed task
                // there, and the lock is released first so that it can query the task.
                std::lock_guard guard(task->m_lock);
                task->m_state = DownloadTask::State::Completed;
                task->m_error = error;
            }
            if (delegate)
                delegate->URLSession(*self, *task, error);
            std::lock_guard guard(self->m_lock);
            std::erase(self->m_tasks, task);
        },
        m_delegateQueue);
}

} // namespace zx
