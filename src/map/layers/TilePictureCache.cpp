/*
 * Serves decoded pictures by path, checking the file's identity before a kept one is reused. A
 * load looks the file up, searches the map, decodes on a miss and looks the file up again before
 * keeping the result. The mutex guards the map, the use list and the byte total, which must change
 * together; forget and keep expect the caller to hold it, while decoding runs without it.
 */
#include "map/layers/TilePictureCache.h"

#include "platform/base/NoDestructor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/Application.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// Enough for every visible tile of a few dozen animation frames at the
// largest tile pictures.
constexpr std::size_t kSharedBudget = 96u << 20;

}

TilePictureCache::TilePictureCache(std::size_t budgetBytes)
    : m_budget(budgetBytes)
{ }

TilePictureCache& TilePictureCache::shared()
{
    static zx::NoDestructor<TilePictureCache> cache(kSharedBudget);
    // Short of memory, the pictures go: they are decoded again from disk.
    static const auto observer
        = zx::NotificationCenter::defaultCenter().addObserver(zx::kApplicationDidReceiveMemoryWarningNotification,
            nullptr, [](const zx::Notification&) { TilePictureCache::shared().clear(); });
    (void)observer;
    return *cache;
}

bool TilePictureCache::FileId::operator==(const FileId& other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

std::optional<TilePictureCache::FileId> TilePictureCache::identify(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return identify(info);
}

TilePictureCache::FileId TilePictureCache::identify(const struct stat& info)
{
    FileId file;
    file.device = info.st_dev;
    file.inode = info.st_ino;
    file.size = info.st_size;
    // The change time moves with every write and rename, also where the
    // modification time is set back by hand.
    file.changedSeconds = info.st_ctim.tv_sec;
    file.changedNanoseconds = info.st_ctim.tv_nsec;
    return file;
}

zx::ImagePtr TilePictureCache::load(const std::string& path, const std::optional<FileId>& looked)
{
    auto known = looked ? looked : identify(path);
    if (!known) {
        std::lock_guard lock(m_mutex);
        forget(path);
        return nullptr;
    }
    const FileId& file = *known;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_entries.find(path);
        if (found != m_entries.end()) {
            if (found->second.file == file) {
                // Splicing moves the list node without copying it, so the iterator stored in the
                // entry stays valid.
                m_uses.splice(m_uses.begin(), m_uses, found->second.use);
                return found->second.image;
            }
            forget(path);
        }
    }
    // The lock is free here, so two threads may decode the same path at once; the later keep then
    // replaces the earlier entry.
    auto image = zx::Image::load(path);
    // Kept only when the file stayed the same while it was read.
    if (image && identify(path) == file) {
        std::lock_guard lock(m_mutex);
        keep(path, file, image);
    }
    return image;
}

void TilePictureCache::forget(const std::string& path)
{
    auto found = m_entries.find(path);
    if (found == m_entries.end())
        return;
    // The path may be a reference to the very list node erased next, as when keep evicts the last
    // one. It is therefore not read after that, and the map entry goes by its iterator.
    m_bytes -= found->second.bytes;
    m_uses.erase(found->second.use);
    m_entries.erase(found);
}

void TilePictureCache::keep(const std::string& path, const FileId& file, const zx::ImagePtr& image)
{
    // The old entry goes first, so its bytes are not counted twice, and it is gone even when the
    // new picture is too large to keep.
    forget(path);
    // Four bytes a pixel: 16 x 16 makes 1024. A negative side counts as 0 instead of wrapping to a
    // huge size.
    std::size_t bytes
        = std::size_t(std::max(0, image->pixelWidth())) * std::size_t(std::max(0, image->pixelHeight())) * 4;
    if (bytes > m_budget)
        return;
    while (m_bytes + bytes > m_budget && !m_uses.empty())
        forget(m_uses.back());
    m_uses.push_front(path);
    m_entries[path] = Entry { file, image, bytes, m_uses.begin() };
    m_bytes += bytes;
}

std::size_t TilePictureCache::count() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::size_t TilePictureCache::byteCount() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

void TilePictureCache::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_uses.clear();
    m_bytes = 0;
}
