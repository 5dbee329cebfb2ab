#pragma once

#include <memory>
#include <optional>
#include <string>

namespace zx {

// A named on-disk cache of downloaded bodies, one file per URL named by the
// MD5 of the URL (32 lower-case hexadecimal digits) in the cache's folder.
// An entry's age is measured from its file's modification time on zx::Clock;
// an entry older than the invalidation age is expired (an age of 0 never
// expires). An empty entry is a valid entry: it remembers that a URL has no
// data (for instance a tile the server does not have).
class DownloadCache {
public:
    explicit DownloadCache(std::string folder);

    // The cache of that name in the program's Caches folder.
    static std::shared_ptr<DownloadCache> named(const std::string& name);
    // The process-wide cache that requests use unless given another.
    static std::shared_ptr<DownloadCache> sharedCache();
    static void setSharedCache(std::shared_ptr<DownloadCache> cache);

    const std::string& folder() const { return m_folder; }
    double invalidationAge() const { return m_invalidationAge; }
    void setInvalidationAge(double seconds) { m_invalidationAge = seconds; }

    static std::string keyForURL(const std::string& url);
    std::string pathForURL(const std::string& url) const;

    // Any entry, expired or not.
    bool hasEntryForURL(const std::string& url) const;
    // An entry that has not expired.
    bool isEntryCurrentForURL(const std::string& url) const;
    // The data or file path of a current entry.
    std::optional<std::string> cachedDataForURL(const std::string& url) const;
    std::optional<std::string> pathToCachedDataForURL(const std::string& url) const;

    bool storeData(const std::string& url, const std::string& data);
    bool storeEmptyEntryForURL(const std::string& url) { return storeData(url, {}); }
    bool removeEntryForURL(const std::string& url);

    // Deletes expired entries, walking the folder; once `limit` deletions have
    // been counted the walk ends after the next one, so at most limit + 1
    // files go per call. Answers how many went. Errors are ignored.
    int removeAllExpired(int limit);
    void clear();

private:
    bool isExpired(const std::string& path) const;

    std::string m_folder;
    double m_invalidationAge { 0 };
};

} // namespace zx
