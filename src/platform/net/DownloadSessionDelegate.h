#pragma once

#include "platform/net/NetError.h"

#include <optional>
#include <string>

namespace zx {

class DownloadSession;
class DownloadTask;

// Hears the downloads of a DownloadSession, on the session's own delegate
// thread (never the main thread), one call at a time.
class DownloadSessionDelegate {
public:
    virtual ~DownloadSessionDelegate() = default;

    // The body has been written to a temporary file, which is deleted when
    // this call returns (move or read it here). Also called for an HTTP error
    // status: the task's statusCode() tells.
    virtual void URLSession(DownloadSession&, DownloadTask& downloadTask, const std::string& temporaryFile) { }
    // The task has ended: no error, or the transport's error (NetError::Cancelled
    // for a cancelled task). Always the last call for a task.
    virtual void URLSession(DownloadSession&, DownloadTask& task, const std::optional<NetError>& error) { }
};

} // namespace zx
