/*
 * Remembers one cached picture per frame and hands it out again after checking its key and then
 * its file with a single stat. A failed check erases that frame's entry, so the caller makes the
 * address afresh and gives it to keep.
 */
#include "map/layers/TileAddressMemo.h"

#include "platform/base/Clock.h"
#include "platform/net/DownloadCache.h"

#include <sys/stat.h>

std::optional<TileAddressMemo::Found> TileAddressMemo::find(int frame, const Key& key, const zx::DownloadCache& cache)
{
    auto found = m_kept.find(frame);
    if (found == m_kept.end())
        return std::nullopt;
    if (!(found->second.key == key)) {
        m_kept.erase(found);
        return std::nullopt;
    }
    // One look-up answers what the cache would ask in three: there, its age
    // and its size.
    struct stat info { };
    if (::stat(found->second.entry.path.c_str(), &info) != 0) {
        m_kept.erase(found);
        return std::nullopt;
    }
    double age = cache.invalidationAge();
    double modified = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
    // An invalidation age of zero or less turns expiry off.
    if (age > 0 && zx::Clock::timeNow() - modified > age) {
        m_kept.erase(found);
        return std::nullopt;
    }
    // The pointer leads into the map's own node, so use it before that frame is kept again,
    // dropped or cleared.
    Found result { &found->second.entry, static_cast<std::uint64_t>(info.st_size), std::nullopt };
    if (S_ISREG(info.st_mode))
        result.file = TilePictureCache::identify(info);
    return result;
}

void TileAddressMemo::keep(int frame, Key key, Entry entry)
{
    m_kept[frame] = Kept { std::move(key), std::move(entry) };
}
