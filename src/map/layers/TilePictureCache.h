#pragma once

#include "platform/gfx/Image.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

// Tile pictures decoded from their files, kept in memory by path, so that an
// animation looping over the same frames of the disk cache decodes each
// picture once instead of on every pass. A kept picture is used only while
// its file is the very same (device, inode, size and change time): a file the
// disk cache fetched again, or removed, is read again. The least recently
// used pictures go once their pixels exceed the budget.
class TilePictureCache {
public:
    explicit TilePictureCache(std::size_t budgetBytes);
    TilePictureCache(const TilePictureCache&) = delete;
    TilePictureCache& operator=(const TilePictureCache&) = delete;

    // The one the tile views share.
    static TilePictureCache& shared();

    // Which file a path names: a file the disk cache fetched again is
    // another one, even at the same path and of the same size.
    struct FileId {
        std::uint64_t device { 0 };
        std::uint64_t inode { 0 };
        std::int64_t size { 0 };
        std::int64_t changedSeconds { 0 };
        std::int64_t changedNanoseconds { 0 };
        bool operator==(const FileId& other) const;
    };
    // The file at the path, when it is a regular file.
    static std::optional<FileId> identify(const std::string& path);
    // The same from a look-up already made (a regular file's).
    static FileId identify(const struct stat& info);

    // The picture in the file at the path, or nullptr when there is none.
    // `looked` is the file as the caller has just looked it up, which then
    // is not looked up again (a tile's frame change looks once).
    zx::ImagePtr load(const std::string& path, const std::optional<FileId>& looked = std::nullopt);

    std::size_t count() const;
    std::size_t byteCount() const;
    void clear();

private:
    struct Entry {
        FileId file;
        zx::ImagePtr image;
        std::size_t bytes { 0 };
        std::list<std::string>::iterator use;
    };
    void forget(const std::string& path);
    void keep(const std::string& path, const FileId& file, const zx::ImagePtr& image);

    mutable std::mutex m_mutex;
    std::size_t m_budget { 0 };
    std::size_t m_bytes { 0 };
    std::unordered_map<std::string, Entry> m_entries;
    std::list<std::string> m_uses; // most recently used first
};
