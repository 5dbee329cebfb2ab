/*
 * Maps each URL to a file in one folder and decides whether the body stored there may still be
 * used. The per-URL methods all go through pathForURL(), and the two that hand out data or a path
 * first ask isEntryCurrentForURL(), so an expired entry looks the same to their callers as a
 * missing one. No index is kept in memory: the folder holds the entries and the file times hold
 * their ages. A lock guards only the pointer to the process-wide cache; the entry methods take
 * none.
 */
#include "platform/net/DownloadCache.h"

#include "platform/base/Clock.h"
#include "platform/base/NoDestructor.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"

#include <mutex>

namespace zx {

namespace {

    std::mutex& sharedLock()
    {
        static std::mutex lock;
        return lock;
    }

    std::shared_ptr<DownloadCache>& sharedSlot()
    {
        // Never destroyed: transfers on other threads may still reach it while
        // the process exits.
        static NoDestructor<std::shared_ptr<DownloadCache>> cache;
        return *cache;
    }

    // A cache name from code is a single folder name; anything else is flattened.
    std::string folderName(const std::string& name)
    {
        // "." and ".." hold no separator for the loop to replace, yet would lead out of a folder
        // of their own, so they are caught whole. Other names go through the loop: "a/b" becomes
        // "a_b".
        if (name.empty() || name == "." || name == "..")
            return std::string(1, '_');
        std::string safe;
        for (char c : name)
            safe += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
        return safe;
    }

} // namespace

DownloadCache::DownloadCache(std::string folder)
    : m_folder(std::move(folder))
{ }

std::shared_ptr<DownloadCache> DownloadCache::named(const std::string& name)
{
    return std::make_shared<DownloadCache>(FileUtil::join(Paths::caches(), folderName(name)));
}

std::shared_ptr<DownloadCache> DownloadCache::sharedCache()
{
    // The pointer is copied under the lock, so a caller keeps its cache alive even when another is
    // set meanwhile. It is null until setSharedCache() has supplied one.
    std::lock_guard guard(sharedLock());
    return sharedSlot();
}

void DownloadCache::setSharedCache(std::shared_ptr<DownloadCache> cache)
{
    std::lock_guard guard(sharedLock());
    sharedSlot() = std::move(cache);
}

std::string DownloadCache::keyForURL(const std::string& url)
{
    return md5Hash(url);
}

std::string DownloadCache::pathForURL(const std::string& url) const
{
    return FileUtil::join(m_folder, keyForURL(url));
}

bool DownloadCache::isExpired(const std::string& path) const
{
    if (m_invalidationAge <= 0)
        return false;
    auto modified = FileUtil::modificationTime(path);
    // A file whose time can't be read counts as expired. The comparison is strict: with an age
    // limit of 60, an entry exactly 60 seconds old is still current.
    return !modified || Clock::timeNow() - *modified > m_invalidationAge;
}

bool DownloadCache::hasEntryForURL(const std::string& url) const
{
    return FileUtil::exists(pathForURL(url));
}

bool DownloadCache::isEntryCurrentForURL(const std::string& url) const
{
    std::string path = pathForURL(url);
    // With an age limit, one look at the file tells both that it is there
    // and its age: a missing file has none, and is expired.
    if (m_invalidationAge <= 0)
        return FileUtil::exists(path);
    return !isExpired(path);
}

std::optional<std::string> DownloadCache::cachedDataForURL(const std::string& url) const
{
    if (!isEntryCurrentForURL(url))
        return std::nullopt;
    return FileUtil::readFile(pathForURL(url));
}

std::optional<std::string> DownloadCache::pathToCachedDataForURL(const std::string& url) const
{
    if (!isEntryCurrentForURL(url))
        return std::nullopt;
    return pathForURL(url);
}

bool DownloadCache::storeData(const std::string& url, const std::string& data)
{
    FileUtil::createDirectories(m_folder);
    std::string path = pathForURL(url);
    if (!FileUtil::writeAtomically(path, data))
        return false;
    // The entry's age starts now on the program's clock.
    FileUtil::setModificationTime(path, Clock::timeNow());
    return true;
}

bool DownloadCache::removeEntryForURL(const std::string& url)
{
    return FileUtil::remove(pathForURL(url));
}

int DownloadCache::removeAllExpired(int limit)
{
    int removed = 0;
    for (auto& name : FileUtil::listFolder(m_folder)) {
        std::string path = FileUtil::join(m_folder, name);
        if (!FileUtil::exists(path) || !isExpired(path) || m_invalidationAge <= 0)
            continue;
        if (!FileUtil::remove(path))
            continue;
        // The count is compared before it is raised: with a limit of 2, successive deletions
        // compare 0, 1 and 2, and the third ends the walk.
        if (removed++ >= limit)
            break;
    }
    return removed;
}

void DownloadCache::clear()
{
    for (auto& name : FileUtil::listFolder(m_folder))
        FileUtil::remove(FileUtil::join(m_folder, name));
}

} // namespace zx
