#pragma once

#include "platform/base/NoDestructor.h"
#include "platform/net/DownloadSession.h"
#include "platform/net/DownloadSessionDelegate.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The process-wide background download session through which the weather
// service can deliver a forecast later than the request that asked for it.
//
// A request that gets a short pending answer records here, under the answer's
// session identifier, everything needed to finish it; when the session reports
// a completed download task under that identifier, the pool hands the bytes
// with the recorded values to a new weatherService, which stores them as a
// fresh answer and removes the pending one. The pool also keeps per-host
// success and failure times.
//
// Three tables with three locks (buffers, session values, host statistics);
// no operation holds two of them, and no lock is held while a late answer is
// processed.
class sharedSessionPool final : public zx::DownloadSessionDelegate {
public:
    using Text = std::optional<std::string>;
    using SessionInfo = std::map<std::string, std::string>;

    static constexpr const char* kSessionIdentifier = "com.tessaly.wbs";
    // Pending answers are short; a longer body is a feed, whatever it contains.
    static constexpr std::size_t kPendingLimit = 1000;

    static sharedSessionPool& sharedInstance();

    // A pending answer: fewer than 1000 bytes of valid UTF-8 containing "dataPending".
    static bool isDataPending(const std::optional<std::string>& data);
    // "sessionID" and "sessionT" read from the text (absent keys are left out);
    // nullopt for missing or empty bytes.
    static std::optional<SessionInfo> getSessionInfoFromData(const std::optional<std::string>& data);
    static bool isValidSessionID(const Text& session);

    std::shared_ptr<zx::DownloadSession> getSharedBackgroundSession();

    // The identifier text of a task of the session: "<session>-<process>-<task>".
    static std::string taskIdentifierText(std::uint64_t taskIdentifier);

    void setSessionInfo(const Text& session, const std::string& key, const Text& info);
    Text getSessionInfo(const Text& session, const std::string& key);
    // As setSessionInfo; the session "*" removes the key from every entry whose
    // value for it is the given one.
    void setObject(const Text& value, const Text& session, const std::string& key);
    Text getObject(const Text& session, const std::string& key);
    void cancelSession(const std::string& session);
    void cleanTasks();

    void setDomainInfo(const Text& host, const Text& service, const std::string& key, const Text& info);
    Text getDomainInfo(const Text& host, const Text& service, const std::string& key);
    Text getBestDomainForService(const Text& service);
    void resetDomainStatitics();

    // Session delegate: a download has been written to a temporary file / a task ended.
    void URLSession(zx::DownloadSession&, zx::DownloadTask& downloadTask, const std::string& temporaryFile) override;
    void URLSession(zx::DownloadSession&, zx::DownloadTask& task, const std::optional<zx::NetError>& error) override;

    // Forgets every recorded value and statistic (tests).
    void resetForTesting();

private:
    friend class zx::NoDestructor<sharedSessionPool>;
    sharedSessionPool();

    bool completedSuccessfully(const std::string& taskText, int status);
    void finishLateAnswer(const std::string& taskText, std::string bytes);

    std::mutex m_buffersLock;
    std::map<std::string, std::string> s_sharedSessionBuffers;
    std::mutex m_sessionInfoLock;
    std::map<std::string, SessionInfo> s_sharedSessionInfo;
    std::mutex m_domainLock;
    std::map<std::string, std::map<std::string, SessionInfo>> s_domainInfo;
    std::mutex m_sessionLock;
    std::shared_ptr<zx::DownloadSession> s_sharedBackgroundSession;
};
