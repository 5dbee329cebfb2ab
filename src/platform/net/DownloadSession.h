#pragma once

#include "platform/net/DownloadSessionDelegate.h"
#include "platform/net/DownloadTask.h"
#include "platform/runtime/TaskGroup.h"
#include "platform/runtime/TaskSequence.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace zx {

// A session of background downloads, one per identifier and process: it
// lives until it is invalidated, so downloads finish and reach the delegate
// even after whoever started them has gone. Downloads run on worker threads
// and write to temporary files; the delegate hears of them on the session's
// delegate thread.
class DownloadSession : public std::enable_shared_from_this<DownloadSession> {
    struct Passkey { };

public:
    // The session of the identifier, made on first use with this delegate
    // (later calls answer the same session; a non-null delegate replaces
    // the earlier one).
    static std::shared_ptr<DownloadSession> backgroundSession(
        const std::string& identifier, DownloadSessionDelegate* delegate);

    DownloadSession(Passkey, std::string identifier, DownloadSessionDelegate* delegate);
    ~DownloadSession();

    const std::string& identifier() const { return m_identifier; }
    DownloadSessionDelegate* delegate() const { return m_delegate; }

    // A new suspended task; resume() starts it.
    std::shared_ptr<DownloadTask> downloadTaskWithRequest(HttpRequest request);
    // The tasks that have not completed yet, in the order they were made.
    std::vector<std::shared_ptr<DownloadTask>> tasks() const;
    void cancelAllTasks();
    // Cancels every task and forgets the session; the identifier can then be
    // used for a new one.
    void invalidateAndCancel();
    // Waits until no task is left and the delegate has heard everything
    // (tests). Answers false when the real-time limit passed first.
    bool waitUntilIdle(double timeoutSeconds) const;

private:
    friend class DownloadTask;

    void run(const std::shared_ptr<DownloadTask>& task);
    void complete(const std::shared_ptr<DownloadTask>& task, const std::string& file, std::optional<NetError> error);

    const std::string m_identifier;
    std::atomic<DownloadSessionDelegate*> m_delegate { nullptr };
    TaskSequence m_delegateQueue;
    std::atomic<std::uint64_t> m_nextIdentifier { 1 };
    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<DownloadTask>> m_tasks;
    TaskGroup m_workers { "zx-net-download" };
};

} // namespace zx
