#include "platform/foundation/UserDefaults.h"

#include "platform/base/NoDestructor.h"
#include "platform/base/PrivateFiles.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zx {

namespace {

    // Holds an exclusive flock on a lock file for its lifetime. The lock file is never
    // replaced, unlike the store itself, so every process locks the same inode.
    class FileLock {
    public:
        explicit FileLock(const std::string& path)
        {
            // One an older version left open to everyone is narrowed too.
            m_fd = PrivateFiles::openFile(path, O_RDWR);
            if (m_fd < 0)
                return;
            while (::flock(m_fd, LOCK_EX) != 0) {
                if (errno != EINTR) {
                    ::close(m_fd);
                    m_fd = -1;
                    return;
                }
            }
        }
        ~FileLock()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        FileLock(const FileLock&) = delete;
        FileLock& operator=(const FileLock&) = delete;

        bool held() const { return m_fd >= 0; }

    private:
        int m_fd { -1 };
    };

    bool textIsTrue(const std::string& text)
    {
        if (text == "YES" || text == "yes" || text == "Y" || text == "y" || text == "true" || text == "TRUE")
            return true;
        return std::strtoll(text.c_str(), nullptr, 10) != 0;
    }

} // namespace

std::shared_ptr<UserDefaults> UserDefaults::standard()
{
    return shared(FileUtil::join(Paths::preferences(), Paths::programName() + ".plist"));
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& name)
{
    std::string folder = FileUtil::join(Paths::appGroupContainer(name), "Preferences");
    FileUtil::createDirectories(folder);
    return shared(FileUtil::join(folder, safeFileName(name) + ".plist"));
}

// One object per file in a process, so that two parts of the program that use the
// same store see each other's changes at once.
std::shared_ptr<UserDefaults> UserDefaults::shared(const std::string& path)
{
    static std::mutex mutex;
    static NoDestructor<std::map<std::string, std::shared_ptr<UserDefaults>>> kept;
    auto& stores = *kept;
    std::lock_guard lock(mutex);
    auto& store = stores[path];
    if (!store)
        store = std::make_shared<UserDefaults>(path);
    return store;
}

UserDefaults::UserDefaults(std::string path)
    : m_path(std::move(path))
{
    // A save killed mid-write (by this program or another sharing the file)
    // left its temporary beside the file; it goes before the first read.
    FileUtil::removeStaleTemporaries(m_path);
}

UserDefaults::~UserDefaults()
{
    if (!m_pending.empty())
        synchronize();
}

UserDefaults::FileStamp UserDefaults::stampOf(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return { static_cast<std::int64_t>(info.st_ino), static_cast<std::int64_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec };
}

// A shared file of ours that others may read (written by an older version
// or under an open umask) is narrowed when it is read, not only at the next
// save.
void UserDefaults::narrowStoredFile() const
{
    int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    PrivateFiles::narrow(fd);
    ::close(fd);
}

PlistDict UserDefaults::readStored(bool* unreadable) const
{
    if (unreadable)
        *unreadable = false;
    if (!FileUtil::exists(m_path))
        return {};
    narrowStoredFile();
    // A FIFO, a device or a file past the size limit in the file's place is
    // unreadable, never waited on or read without end.
    auto bytes = PropertyList::readFileBytes(m_path);
    auto stored = bytes ? PropertyList::fromXml(*bytes) : std::nullopt;
    if (stored && stored->isDictionary())
        return stored->asDictionary();
    if (unreadable)
        *unreadable = true;
    return bytes ? PropertyList::salvageDictionary(*bytes) : PlistDict {};
}

void UserDefaults::applyPending(PlistDict& values) const
{
    for (const auto& [key, change] : m_pending) {
        if (change)
            values.insert_or_assign(key, *change);
        else
            values.erase(key);
    }
}

void UserDefaults::reloadLocked()
{
    // Take the stamp first: a replacement that lands during the read is seen next time.
    m_stamp = stampOf(m_path);
    bool unreadable = false;
    m_values = readStored(&unreadable);
    m_storedReadable = !unreadable;
    applyPending(m_values);
    m_loaded = true;
}

void UserDefaults::refreshIfChanged()
{
    if (!m_loaded || stampOf(m_path) != m_stamp)
        reloadLocked();
}

std::optional<PlistValue> UserDefaults::object(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    refreshIfChanged();
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

std::string UserDefaults::string(const std::string& key)
{
    auto value = object(key);
    if (!value)
        return {};
    if (value->isInteger())
        return std::to_string(value->asInteger());
    return value->asString();
}

std::int64_t UserDefaults::integer(const std::string& key)
{
    auto value = object(key);
    if (!value)
        return 0;
    if (value->isString())
        return std::strtoll(value->asString().c_str(), nullptr, 10);
    return value->asInteger();
}

double UserDefaults::real(const std::string& key)
{
    auto value = object(key);
    if (!value)
        return 0;
    if (value->isString())
        return std::strtod(value->asString().c_str(), nullptr);
    return value->asReal();
}

bool UserDefaults::boolean(const std::string& key)
{
    auto value = object(key);
    if (!value)
        return false;
    if (value->isString())
        return textIsTrue(value->asString());
    return value->asBoolean();
}

void UserDefaults::setObject(const std::string& key, PlistValue value)
{
    std::lock_guard lock(m_mutex);
    if (!m_loaded)
        reloadLocked();
    m_values.insert_or_assign(key, value);
    m_pending.insert_or_assign(key, std::move(value));
}

void UserDefaults::removeObject(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (!m_loaded)
        reloadLocked();
    m_values.erase(key);
    m_pending.insert_or_assign(key, std::nullopt);
}

PlistDict UserDefaults::dictionaryRepresentation()
{
    std::lock_guard lock(m_mutex);
    refreshIfChanged();
    return m_values;
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    FileLock fileLock(m_path + ".lock");
    if (!fileLock.held())
        return false;
    bool unreadable = false;
    // Replacing the file gives it a new inode: one that still has the stamp
    // this store last saw holds what the store read or wrote then, which the
    // values in memory hold too (each change is made there at once), so a
    // store saved again and again (a large list of places, a save per page
    // move) does not read and parse its own last write each time.
    bool asLastSeen = m_loaded && m_storedReadable && m_stamp.inode >= 0 && stampOf(m_path) == m_stamp;
    PlistDict merged = asLastSeen ? m_values : readStored(&unreadable);
    applyPending(merged);
    bool wrote = false;
    if (!m_pending.empty()) {
        if (unreadable) {
            auto aside = FileUtil::keepAside(m_path, "corrupt");
            if (!aside)
                return false;
            m_keptAside = aside;
        }
        if (!PropertyList::writeFile(m_path, PlistValue(merged)))
            return false;
        m_pending.clear();
        wrote = true;
    }
    m_values = std::move(merged);
    m_stamp = stampOf(m_path);
    m_loaded = true;
    m_storedReadable = wrote || !unreadable;
    return true;
}

std::optional<std::string> UserDefaults::keptAsidePath()
{
    std::lock_guard lock(m_mutex);
    return m_keptAside;
}

void UserDefaults::reload()
{
    std::lock_guard lock(m_mutex);
    reloadLocked();
}

} // namespace zx
