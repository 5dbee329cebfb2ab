/*
 * Deletes outdated files from the documents and caches folders in a background task, with at most
 * one current run at a time and a limit on the entries each phase handles. The documents phase
 * removes old feeds through their ".idx" files, then old pending answers that no index covers. The
 * caches phase removes old entries whose path contains the image cache name. start() uses a flag,
 * a start time and a generation number to replace a run that has lasted too long, and
 * checkURLCache() separately creates the URL cache folder once.
 */
#include "settings/cfgFileManager.h"

#include "settings/cfgText.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/Thread.h"

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kRunLimit = 50;
constexpr double kStaleRunSeconds = 86400.0;
constexpr const char* kIndexSuffix = ".idx";
constexpr const char* kImageCacheName = "VuvozEruzo";
constexpr size_t kPendingAnswerLimit = 1000;

std::string relativePath(const std::string& folder, const std::string& path)
{
    // For the folder "/docs", "/docs/feed.idx" becomes "feed.idx"; a path that does not begin with
    // the folder is returned unchanged.
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0)
        return path.substr(folder.size() + (path[folder.size()] == '/' ? 1 : 0));
    return path;
}

std::string withoutIndexSuffix(std::string text)
{
    // The search resumes at the position just erased, because the rest of the text has moved up to
    // it.
    for (size_t at = text.find(kIndexSuffix); at != std::string::npos; at = text.find(kIndexSuffix, at))
        text.erase(at, std::char_traits<char>::length(kIndexSuffix));
    return text;
}

bool isOld(const zx::FileUtil::Entry& entry, double now)
{
    // An entry without a positive modification time is never old, so a file of unknown age is
    // kept.
    return entry.modificationTime > 0 && now - entry.modificationTime >= cfgFileManager::diskCacheInterval();
}

// A short answer the weather service will complete later, stored beside the feed.
bool isPendingAnswer(const zx::FileUtil::Entry& entry)
{
    // The size is checked before reading, so only files under 1000 bytes are loaded. A file that
    // can't be read does not count as pending and is kept.
    if (entry.isDirectory || entry.size >= kPendingAnswerLimit)
        return false;
    auto bytes = zx::FileUtil::readFile(entry.path);
    return bytes && cfgText::contains(*bytes, "dataPending");
}

// A pending answer is stored as "<name>.<session>" and indexed by "<name>.idx".
bool hasIndexForPendingAnswer(const std::string& documents, const std::string& relative)
{
    // Either part of the name may contain dots, so each one is tried: "a.b.c" looks for "a.idx"
    // and then "a.b.idx".
    for (size_t dot = relative.find('.'); dot != std::string::npos; dot = relative.find('.', dot + 1)) {
        if (zx::FileUtil::exists(zx::FileUtil::join(documents, relative.substr(0, dot) + kIndexSuffix)))
            return true;
    }
    return false;
}

} // namespace

void cfgFileManager::start()
{
    double now = zx::Clock::timeNow();
    double started = m_startedAt.load();
    // The absolute difference also releases the flag when the clock has been set back by more than
    // a day.
    if (m_started.load() && started != 0 && std::fabs(now - started) > kStaleRunSeconds)
        m_started.store(false);
    bool idle = false;
    // When several threads call at once, the exchange succeeds for one of them and the others
    // return.
    if (!m_started.compare_exchange_strong(idle, true))
        return;
    m_startedAt.store(now);
    std::uint64_t generation = ++m_runGeneration;
    // The closure holds this pointer to keep the object alive during the run. If no shared_ptr
    // owns the object, the raw pointer is used and the object must outlive the task.
    std::shared_ptr<cfgFileManager> self = weak_from_this().lock();
    cfgFileManager* janitor = self ? self.get() : this;
    zx::postTask(
        zx::kUnowned,
        [self, janitor, generation] {
            janitor->_start(kRunLimit);
            // A run given up on as stale must not mark a newer run finished.
            if (janitor->m_runGeneration.load() == generation) {
                // The time is cleared before the flag; the other way round, a start() in between
                // could have its new time overwritten with 0.
                janitor->m_startedAt.store(0);
                janitor->m_started.store(false);
            }
        },
        zx::kBackground);
}

void cfgFileManager::checkURLCache()
{
    if (m_blURLCacheInit.exchange(true))
        return;
    // The transport keeps no HTTP cache of its own; the shared cache is a folder
    // of the documented capacities that diagnostics can measure.
    zx::FileUtil::createDirectories(urlCacheFolder());
    m_urlCacheInstalls.fetch_add(1);
    zx::logDebug("URL cache of %llu bytes in memory, %llu on disk", kURLCacheMemoryCapacity, kURLCacheDiskCapacity);
}

std::string cfgFileManager::urlCacheFolder()
{
    return zx::FileUtil::join(zx::Paths::caches(), "URLCache");
}

bool cfgFileManager::deleteFile(const std::string& path)
{
    // Removing an entry needs write permission on its folder, not on the file itself. A bare file
    // name has no parent path, so the current folder is checked instead.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = std::filesystem::current_path();
    if (::access(folder.c_str(), W_OK) != 0)
        return false;
    if (zx::FileUtil::isDirectory(path))
        return zx::FileUtil::removeTree(path);
    return zx::FileUtil::remove(path);
}

void cfgFileManager::_start(int limit)
{
    double now = zx::Clock::timeNow();
    // Each phase has its own try block, so a failure among the documents does not keep the caches
    // from being cleaned.
    try {
        documentsPhase(now, limit);
    } catch (const std::exception& error) {
        zx::logWarning("the janitor's documents phase failed: %@", error.what());
    }
    try {
        cachesPhase(now, limit);
    } catch (const std::exception& error) {
        zx::logWarning("the janitor's caches phase failed: %@", error.what());
    }
}

int cfgFileManager::documentsPhase(double now, int limit)
{
    std::string documents = zx::Paths::documents();
    int count = 0;
    for (const zx::FileUtil::Entry& entry : zx::FileUtil::listRecursive(documents)) {
        std::string relative = relativePath(documents, entry.path);
        if (!cfgText::contains(relative, kIndexSuffix) || !isOld(entry, now))
            continue;
        // A limit below 1 means no limit. Returning here also skips the pending answers, since the
        // two passes share one count: after 30 indexes, a limit of 50 leaves 20 for them.
        if (limit >= 1 && count >= limit)
            return count;
        ++count;
        std::string data = zx::FileUtil::join(documents, withoutIndexSuffix(relative));
        // An index whose feed is already gone would otherwise stay, and count
        // against every later run's limit.
        if (!zx::FileUtil::exists(data)) {
            deleteFile(entry.path);
            continue;
        }
        // The feed goes first and the index only if that worked, because this pass finds feeds
        // through their indexes and could not retry one whose index was gone.
        if (deleteFile(data))
            deleteFile(entry.path);
    }
    removeOrphanedPendingAnswers(documents, now, limit, count);
    return count;
}

void cfgFileManager::removeOrphanedPendingAnswers(const std::string& documents, double now, int limit, int& count)
{
    // The folder is listed again so that answers whose index was deleted by the pass before are
    // seen as orphans in the same run.
    for (const zx::FileUtil::Entry& entry : zx::FileUtil::listRecursive(documents)) {
        std::string relative = relativePath(documents, entry.path);
        // The pending check comes last because it may read the file.
        if (cfgText::contains(relative, kIndexSuffix) || !isOld(entry, now) || !isPendingAnswer(entry))
            continue;
        if (hasIndexForPendingAnswer(documents, relative))
            continue;
        if (limit >= 1 && count >= limit)
            return;
        ++count;
        deleteFile(entry.path);
    }
}

void cfgFileManager::cachesPhase(double now, int limit)
{
    std::string caches = zx::Paths::caches();
    int count = 0;
    for (const zx::FileUtil::Entry& entry : zx::FileUtil::listRecursive(caches)) {
        // The pause is read anew and applied for each entry listed, whether or not it is deleted,
        // so a change takes effect during a run.
        if (double pause = m_cachesPause.load(); pause > 0)
            zx::Thread::sleep(pause);
        std::string relative = relativePath(caches, entry.path);
        // The name may stand anywhere in the relative path, so files inside a folder of that name
        // match too.
        if (!cfgText::contains(relative, kImageCacheName) || !isOld(entry, now))
            continue;
        if (limit >= 1 && count >= limit)
            return;
        deleteFile(entry.path);
        ++count;
    }
}
