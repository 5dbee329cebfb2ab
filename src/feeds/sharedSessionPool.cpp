/*
 * Keeps the books for background downloads: the shared session, details recorded for each task,
 * downloaded bytes awaiting completion, and success or failure times for each host of a service.
 * Tasks are known by a text made of session identifier, process and task number, which is the key
 * to both the task details and the bytes. The file callback stores the bytes, then the completion
 * callback judges the result, hands a good answer to weatherService and updates the host record.
 * Separate mutexes guard the session, details, bytes and hosts, and no method here takes a second
 * one while holding another.
 */
#include "feeds/sharedSessionPool.h"

#include "feeds/feedInfo.h"
#include "feeds/sWxParams.h"
#include "feeds/weatherService.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"
#include "platform/base/Numbers.h"
#include "platform/foundation/FileUtil.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <unistd.h>
#include <vector>

namespace {

// Walks the text one sequence at a time: the lead byte gives the length, and the bytes after it
// must have the form 10xxxxxx. Empty text is valid.
bool isValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte choose the length: 0xE2 shifted right by 4 is 0xE, so 3
        // bytes. A stray continuation byte such as 0x80 gets 0 and is refused.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        // Lead bytes 0xC0 and 0xC1 could only encode ASCII characters in two bytes, which UTF-8
        // forbids.
        if (length == 2 && c < 0xC2)
            return false;
        i += length;
    }
    return true;
}

// The text after `key="` up to the next quotation mark.
std::optional<std::string> attributeValue(const std::string& text, const std::string& key)
{
    // The first match counts, and a value without its closing quotation mark is treated as absent.
    std::string marker = key + "=\"";
    auto start = text.find(marker);
    if (start == std::string::npos)
        return std::nullopt;
    start += marker.size();
    auto end = text.find('"', start);
    if (end == std::string::npos)
        return std::nullopt;
    return text.substr(start, end - start);
}

std::string nowText()
{
    return zx::format("%f", zx::Clock::timeNow());
}

// A date as its description reads: "2026-12-13 14:05:09 +0000".
std::string dateDescription(double seconds)
{
    auto t = static_cast<time_t>(seconds);
    std::tm tm {};
    // gmtime_r fills the local tm, so concurrent callers do not share a result buffer as they
    // could with gmtime.
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &tm);
    return text;
}

// The caller chooses what a missing text means; getBestDomainForService relies on this to place
// hosts that lack a record.
double number(const std::optional<std::string>& text, double absent)
{
    return text ? zx::doubleValue(*text) : absent;
}

// Host ("host/path") and service (first path folder) of a URL.
std::pair<std::string, std::string> hostAndService(const std::string& url)
{
    // For "host:8080/v1/tides?x=1" the query and port are dropped, giving "host/v1/tides" as host
    // and "v1" as service.
    std::string rest = url;
    if (auto scheme = rest.find("://"); scheme != std::string::npos)
        rest = rest.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("?#"));
    auto slash = rest.find('/');
    std::string host = rest.substr(0, slash);
    // A host with a bracket is left whole, because its last colon may be part of an IPv6 address.
    if (auto colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos)
        host.resize(colon);
    std::string path = slash == std::string::npos ? std::string() : rest.substr(slash);
    std::vector<std::string> components;
    for (std::size_t start = 1; start < path.size();) {
        auto end = path.find('/', start);
        components.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // With fewer than two folders the whole path is the service, leading slash included: "/tides"
    // stays "/tides".
    std::string service = components.size() < 2 ? path : components.front();
    return { host + path, service };
}

} // namespace

sharedSessionPool::sharedSessionPool() = default;

sharedSessionPool& sharedSessionPool::sharedInstance()
{
    // Never destroyed: the session may report to it until the process ends.
    static zx::NoDestructor<sharedSessionPool> pool;
    return *pool;
}

bool sharedSessionPool::isDataPending(const std::optional<std::string>& data)
{
    // The cheap size test comes first, so a text of kPendingLimit bytes or more is neither
    // validated nor searched.
    if (!data || data->size() >= kPendingLimit || !isValidUtf8(*data))
        return false;
    return data->find("dataPending") != std::string::npos;
}

std::optional<sharedSessionPool::SessionInfo> sharedSessionPool::getSessionInfoFromData(
    const std::optional<std::string>& data)
{
    if (!data || data->empty())
        return std::nullopt;
    // Only null or empty data gives no result; data with neither attribute gives an empty map, so
    // callers must still look for the keys.
    SessionInfo info;
    for (const char* key : { "sessionID", "sessionT" }) {
        if (auto value = attributeValue(*data, key))
            info[key] = *value;
    }
    return info;
}

// A session is valid when its text carries this process's number and no failure is recorded for
// it. Texts kept from another process fail the first test, as their task numbers mean nothing
// here.
bool sharedSessionPool::isValidSessionID(const Text& session)
{
    if (!session || session->find(zx::format("-%lu-", static_cast<unsigned long>(::getpid()))) == std::string::npos)
        return false;
    return !sharedInstance().getSessionInfo(session, "fail");
}

std::shared_ptr<zx::DownloadSession> sharedSessionPool::getSharedBackgroundSession()
{
    // The lock covers both test and creation, so simultaneous first calls still create one
    // session, with this pool as its delegate.
    std::lock_guard guard(m_sessionLock);
    if (!s_sharedBackgroundSession)
        s_sharedBackgroundSession = zx::DownloadSession::backgroundSession(kSessionIdentifier, this);
    return s_sharedBackgroundSession;
}

// Both callbacks and cancelSession build their key here, so a change of format must also reach the
// parsing in cancelSession and the "-process-" search in isValidSessionID.
std::string sharedSessionPool::taskIdentifierText(std::uint64_t taskIdentifier)
{
    return zx::format("%@-%lu-%lu", kSessionIdentifier, static_cast<unsigned long>(::getpid()),
        static_cast<unsigned long>(taskIdentifier));
}

// A null info removes the key. The session's entry is created on first use and stays even when its
// last key is gone; cleanTasks removes entries by age.
void sharedSessionPool::setSessionInfo(const Text& session, const std::string& key, const Text& info)
{
    if (!session)
        return;
    std::lock_guard guard(m_sessionInfoLock);
    auto& entry = s_sharedSessionInfo[*session];
    if (info)
        entry[key] = *info;
    else
        entry.erase(key);
}

sharedSessionPool::Text sharedSessionPool::getSessionInfo(const Text& session, const std::string& key)
{
    if (!session)
        return std::nullopt;
    std::lock_guard guard(m_sessionInfoLock);
    auto entry = s_sharedSessionInfo.find(*session);
    if (entry == s_sharedSessionInfo.end())
        return std::nullopt;
    auto value = entry->second.find(key);
    return value == entry->second.end() ? std::nullopt : Text(value->second);
}

void sharedSessionPool::setObject(const Text& value, const Text& session, const std::string& key)
{
    // For "*" the value acts as a filter: the key is erased from each session where it holds
    // exactly this value, and a null value erases nothing. Other names set or remove the key for
    // one session.
    if (session && *session == "*") {
        std::lock_guard guard(m_sessionInfoLock);
        for (auto& [name, entry] : s_sharedSessionInfo) {
            auto found = entry.find(key);
            if (found != entry.end() && value && found->second == *value)
                entry.erase(found);
        }
        return;
    }
    setSessionInfo(session, key, value);
}

sharedSessionPool::Text sharedSessionPool::getObject(const Text& session, const std::string& key)
{
    return getSessionInfo(session, key);
}

// Accepts "*" for all current tasks or the text of one task. A text without the session
// identifier, or with no task part after it, is ignored, as is a number that matches no current
// task.
void sharedSessionPool::cancelSession(const std::string& session)
{
    auto backgroundSession = getSharedBackgroundSession();
    // The mark must be set before cancel() is called, because the completion callback looks for
    // "cancelledt" to tell a cancelled task from a finished one.
    auto markCancelled = [this](std::uint64_t identifier) {
        double now = zx::Clock::timeNow();
        std::string text = taskIdentifierText(identifier);
        setSessionInfo(text, "cancelled", dateDescription(now));
        setSessionInfo(text, "cancelledt", zx::format("%f", now));
    };
    if (session == "*") {
        for (auto& task : backgroundSession->tasks()) {
            markCancelled(task->taskIdentifier());
            task->cancel();
        }
        return;
    }
    auto at = session.find(kSessionIdentifier);
    if (at == std::string::npos)
        return;
    // "<session>-<process>-<task>": the number after the process's hyphen.
    auto processStart = at + std::string(kSessionIdentifier).size() + 1;
    // The search starts behind the session identifier, so hyphens inside that do not matter: in
    // "<session>-4242-17" it finds the hyphen after 4242 and leaves 17.
    auto hyphen = session.find('-', processStart);
    if (hyphen == std::string::npos)
        return;
    auto identifier = static_cast<std::uint64_t>(zx::doubleValue(session.substr(hyphen + 1)));
    for (auto& task : backgroundSession->tasks()) {
        if (task->taskIdentifier() == identifier) {
            markCancelled(identifier);
            task->cancel();
            return;
        }
    }
}

void sharedSessionPool::cleanTasks()
{
    double now = zx::Clock::timeNow();
    std::lock_guard guard(m_sessionInfoLock);
    // The first time found decides, in the order finished, started, cancelled. A task started 1000
    // seconds ago and finished 700 seconds ago goes, since 700 exceeds 600; one that only started
    // 1000 seconds ago stays until 1200 have passed. Entries with none of these times are kept.
    std::erase_if(s_sharedSessionInfo, [now](const auto& item) {
        auto value = [&](const char* key) -> std::optional<double> {
            auto found = item.second.find(key);
            if (found == item.second.end())
                return std::nullopt;
            return zx::doubleValue(found->second);
        };
        if (auto finished = value("finishedt"))
            return now - *finished > 600;
        if (auto started = value("sessionT"))
            return now - *started > 1200;
        if (auto cancelled = value("cancelledt"))
            return now - *cancelled > 600;
        return false;
    });
}

void sharedSessionPool::setDomainInfo(const Text& host, const Text& service, const std::string& key, const Text& info)
{
    if (!host || !service || key.empty())
        return;
    std::lock_guard guard(m_domainLock);
    auto& entry = s_domainInfo[*service][*host];
    // The time is written whenever the key is not yet present for this host, not just for a new
    // host; resetDomainStatitics measures age from it.
    if (!entry.count(key))
        entry["registered"] = nowText();
    if (info)
        entry[key] = *info;
    else
        entry.erase(key);
}

sharedSessionPool::Text sharedSessionPool::getDomainInfo(const Text& host, const Text& service, const std::string& key)
{
    if (!host || !service)
        return std::nullopt;
    std::lock_guard guard(m_domainLock);
    auto hosts = s_domainInfo.find(*service);
    if (hosts == s_domainInfo.end())
        return std::nullopt;
    auto entry = hosts->second.find(*host);
    if (entry == hosts->second.end())
        return std::nullopt;
    auto value = entry->second.find(key);
    return value == entry->second.end() ? std::nullopt : Text(value->second);
}

// Picks the host to try next. One without a recorded failure comes first, then the one whose last
// failure is oldest: with failures at 1000 and 2000, the host of 1000 wins. Level and then success
// time settle ties. Gives nothing when the service has no hosts.
sharedSessionPool::Text sharedSessionPool::getBestDomainForService(const Text& service)
{
    if (!service)
        return std::nullopt;
    struct sDomainItem {
        double m_dLevel { std::numeric_limits<double>::min() };
        double m_dSuccess { std::numeric_limits<double>::min() };
        double m_dFail { std::numeric_limits<double>::min() };
        std::string m_sItem;
    };
    std::vector<sDomainItem> items;
    {
        // The values are copied out under the lock, so the sorting below runs without holding it.
        std::lock_guard guard(m_domainLock);
        auto hosts = s_domainInfo.find(*service);
        if (hosts == s_domainInfo.end() || hosts->second.empty())
            return std::nullopt;
        for (auto& [host, hostEntry] : hosts->second) {
            // clang 14 cannot capture a structured binding in a lambda; a plain reference it can.
            auto& entry = hostEntry;
            auto read = [&](const char* key) -> std::optional<std::string> {
                auto found = entry.find(key);
                return found == entry.end() ? std::nullopt : std::optional<std::string>(found->second);
            };
            sDomainItem item;
            item.m_sItem = host;
            // The smallest positive double lies below any real clock time, so a host that never
            // failed sorts ahead of those that did.
            item.m_dFail = number(read("fail"), std::numeric_limits<double>::min());
            item.m_dLevel = number(read("level"), std::numeric_limits<double>::min());
            // Success times sort in descending order, so the largest double puts a host without a
            // recorded success ahead of its equals.
            item.m_dSuccess = number(read("success"), std::numeric_limits<double>::max());
            items.push_back(item);
        }
    }
    // The stable sort leaves hosts that tie on all three values in the order the map gave them.
    std::stable_sort(items.begin(), items.end(), [](const sDomainItem& a, const sDomainItem& b) {
        if (a.m_dFail != b.m_dFail)
            return a.m_dFail < b.m_dFail;
        if (a.m_dLevel != b.m_dLevel)
            return a.m_dLevel < b.m_dLevel;
        return a.m_dSuccess > b.m_dSuccess;
    });
    return items.front().m_sItem;
}

void sharedSessionPool::resetDomainStatitics()
{
    std::lock_guard guard(m_domainLock);
    if (s_domainInfo.empty() || s_domainInfo.begin()->second.empty())
        return;
    // The first host of the first service stands for the whole table: once its "registered" time
    // is more than 10800 seconds (3 hours) old, the records of all services are dropped together.
    const auto& first = s_domainInfo.begin()->second.begin()->second;
    auto registered = first.find("registered");
    if (registered != first.end() && zx::Clock::timeNow() - zx::doubleValue(registered->second) > 10800)
        s_domainInfo.clear();
}

// Takes over a downloaded file: its bytes go into the buffer under the task's text, the finish
// time is recorded and the file is removed. This has to happen before the completion callback,
// which looks for these bytes. An unreadable file is stored as empty bytes.
void sharedSessionPool::URLSession(zx::DownloadSession&, zx::DownloadTask& downloadTask, const std::string& file)
{
    std::string text = taskIdentifierText(downloadTask.taskIdentifier());
    std::string bytes = zx::FileUtil::readFile(file).value_or(std::string());
    {
        // The scope ends the lock before setSessionInfo takes its own mutex.
        std::lock_guard guard(m_buffersLock);
        s_sharedSessionBuffers[text] = std::move(bytes);
    }
    double now = zx::Clock::timeNow();
    setSessionInfo(text, "finished", dateDescription(now));
    setSessionInfo(text, "finishedt", zx::format("%f", now));
    zx::FileUtil::remove(file);
}

// The status must be from 200 to 399, and a cancelled task must also have finished within 5
// seconds of its cancellation: cancelled at 1000 and finished at 997 counts, finished at 990 does
// not.
bool sharedSessionPool::completedSuccessfully(const std::string& taskText, int status)
{
    if (auto cancelled = getSessionInfo(taskText, "cancelledt")) {
        // A missing finish time becomes 0, which the test below treats as not finished.
        double finished = number(getSessionInfo(taskText, "finishedt"), 0);
        // A download that had already finished just before the cancellation still counts.
        if (!(finished > 0 && std::abs(finished - zx::doubleValue(*cancelled)) < 5))
            return false;
    }
    return status >= 200 && status < 400;
}

// Ends a task. The outcome rests on the recorded cancellation and the HTTP status, not on the
// error argument. It is noted for the task, where "fail" makes isValidSessionID refuse it, and for
// the host, where it steers getBestDomainForService.
void sharedSessionPool::URLSession(zx::DownloadSession&, zx::DownloadTask& task, const std::optional<zx::NetError>&)
{
    std::string taskText = taskIdentifierText(task.taskIdentifier());
    auto [host, service] = hostAndService(task.originalRequest().url);
    bool succeeded = completedSuccessfully(taskText, task.statusCode());
    if (succeeded) {
        std::optional<std::string> bytes;
        {
            std::lock_guard guard(m_buffersLock);
            auto found = s_sharedSessionBuffers.find(taskText);
            // A copy is taken so that the mutex is free again while the answer is processed.
            if (found != s_sharedSessionBuffers.end())
                bytes = found->second;
        }
        // Without the location, the start time and the bytes there is no request to match the
        // answer to, so neither success nor failure is noted.
        if (!getSessionInfo(taskText, "pstrLocation_") || !getSessionInfo(taskText, "sessionT") || !bytes) {
            zx::logDebug("no session task recorded for %@", taskText);
            return;
        }
        finishLateAnswer(taskText, std::move(*bytes));
        setDomainInfo(host, service, "success", nowText());
        setSessionInfo(taskText, "success", nowText());
    } else {
        setDomainInfo(host, service, "fail", nowText());
        setSessionInfo(taskText, "fail", nowText());
    }
    std::lock_guard guard(m_buffersLock);
    s_sharedSessionBuffers.erase(taskText);
}

// Rebuilds the original request from the texts recorded for the task and passes the answer on as
// stored data. Values that were not recorded read as 0 or false, so whoever starts a task must
// record under exactly these keys.
void sharedSessionPool::finishLateAnswer(const std::string& taskText, std::string bytes)
{
    auto recorded = [&](const char* key) { return getSessionInfo(taskText, key); };
    auto flag = [&](const char* key) { return static_cast<int>(number(recorded(key), 0)); };
    weatherService service;
    sWxParams params;
    if (auto text = recorded("params"))
        params.fromString(*text);
    Text cacheName = recorded("pstrLocation0");
    int options = flag("options");
    int expiretime = flag("expiretime");
    bool byPosition = flag("blRequestByGEO") != 0;
    std::unique_ptr<feedInfo> cached;
    // The cached feed is loaded except when options is 2 for a request not made by position; in
    // that case processStored receives a null feed.
    if (!(options == 2 && !byPosition)) {
        cached = service.feedLoad(cacheName);
        if (cached)
            cached->setExpireTime(expiretime);
    }
    // The answer carries its task text, its start time and the present time as the end of the
    // session.
    SessionInfo info { { "sessionID", taskText }, { "sessionT", recorded("sessionT").value_or("") },
        { "sessionET", nowText() } };
    // The bytes and the cached feed are moved, so neither may be used here after this call.
    service.processStored(std::move(bytes), std::move(cached), cacheName, recorded("pstrLocation_"), &params, options,
        expiretime, flag("requestOptions"), static_cast<std::uint32_t>(flag("feedOptions")), flag("blNoParse") != 0,
        flag("blFeedCoordinatesChanged") != 0, flag("blServiceRequested") != 0, byPosition,
        flag("blFeedOptionsIncomplete") != 0, false, info);
}

// Empties the three tables one after another, each under its own mutex. The shared session itself
// is kept.
void sharedSessionPool::resetForTesting()
{
    {
        std::lock_guard guard(m_buffersLock);
        s_sharedSessionBuffers.clear();
    }
    {
        std::lock_guard guard(m_sessionInfoLock);
        s_sharedSessionInfo.clear();
    }
    std::lock_guard guard(m_domainLock);
    s_domainInfo.clear();
}
