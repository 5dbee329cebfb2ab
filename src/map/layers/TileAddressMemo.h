#pragma once

#include "map/layers/TilePictureCache.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace zx {
class DownloadCache;
} // namespace zx

// The cache addresses of one tile's frames, kept between the passes of an
// animation: making an address formats the picture's name and asks the disk
// cache for each size tried (a digest and two file look-ups each), every
// pass again. Only an address of the asked size that the cache held is
// kept; it stands while the frame's picture name and the tile's place and
// size are the same. Its cache file is looked at once on every use, so a
// picture fetched again, rewritten, expired or removed is noticed and the
// address is made anew.
class TileAddressMemo {
public:
    struct Key {
        std::string code; // the radar item's code
        std::string file; // the frame's picture name in the feed
        int dimension { 0 };
        int x { 0 };
        int y { 0 };
        int size { 0 };
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        std::string address;
        std::string path; // the picture's file in the cache
        double time { 0 }; // the picture's date, read from its name
    };
    struct Found {
        const Entry* entry { nullptr };
        std::uint64_t bytes { 0 }; // the file's size, looked at just now
        // The file as looked at just now, for the picture cache (a regular file's).
        std::optional<TilePictureCache::FileId> file;
    };

    // The entry kept for the frame, when it was kept under this key and its
    // file is in the cache and not expired.
    std::optional<Found> find(int frame, const Key& key, const zx::DownloadCache& cache);
    void keep(int frame, Key key, Entry entry);
    void clear() { m_kept.clear(); }
    std::size_t count() const { return m_kept.size(); }

private:
    struct Kept {
        Key key;
        Entry entry;
    };
    std::map<int, Kept> m_kept;
};
