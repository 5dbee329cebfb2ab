#pragma once

#include "platform/foundation/PlistValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zx {

// A store of settings kept in one property-list file that several processes (the
// application and its widget programs) read and write.
//
// Changes are made in memory at once and reach the file on synchronize(), which
// locks a lock file beside it (flock), re-reads the file, applies only the changes
// this process made since its last synchronize (sets and removals) and replaces the
// file atomically. So two processes writing different keys never lose each other's
// keys, and a reader (which takes no lock) never sees a half-written file. A file
// still as this process last read or wrote it (the same inode, size and
// modification time) is not read again. Reads
// notice when another process has replaced the file and take its values in, keeping
// this process's unsynchronised changes on top. Pending changes are also written
// when the store is destroyed at the end of the process.
//
// A file that is there but cannot be read (cut short, random bytes, empty) is
// never written over: the records that can still be read are used, and the next
// synchronize first keeps the file aside (see FileUtil::keepAside, label
// "corrupt") before it writes the new one.
class UserDefaults {
public:
    // The program's own store: <preferences>/<program>.plist.
    static std::shared_ptr<UserDefaults> standard();
    // A named suite, e.g. the app group "group.com.tessaly.ZephyrixClock": a file in
    // that group's shared container, the same for every program.
    static std::shared_ptr<UserDefaults> suite(const std::string& name);

    explicit UserDefaults(std::string path);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::string& path() const { return m_path; }

    std::optional<PlistValue> object(const std::string& key);
    // Typed reads answer "", 0, 0.0 or false for a missing key; numbers and texts
    // convert the way the settings code expects (an integer reads as its decimal
    // text, a text "42" as 42, "YES"/"true"/"1" as true).
    std::string string(const std::string& key);
    std::int64_t integer(const std::string& key);
    double real(const std::string& key);
    bool boolean(const std::string& key);

    void setObject(const std::string& key, PlistValue value);
    void setString(const std::string& key, const std::string& value) { setObject(key, PlistValue(value)); }
    void setInteger(const std::string& key, std::int64_t value) { setObject(key, PlistValue(value)); }
    void setReal(const std::string& key, double value) { setObject(key, PlistValue(value)); }
    void setBoolean(const std::string& key, bool value) { setObject(key, PlistValue(value)); }
    void removeObject(const std::string& key);

    PlistDict dictionaryRepresentation();

    // Writes this process's pending changes (see above) and takes in everyone
    // else's. False when the file could not be written; the changes then stay
    // pending for the next attempt.
    bool synchronize();
    // Re-reads the file now, keeping pending changes on top.
    void reload();
    // Where the last unreadable file was kept aside by this process, if one was.
    std::optional<std::string> keptAsidePath();

private:
    struct FileStamp {
        std::int64_t inode { -1 };
        std::int64_t size { -1 };
        std::int64_t modifiedNs { -1 };
        bool operator==(const FileStamp&) const = default;
    };

    static std::shared_ptr<UserDefaults> shared(const std::string& path);
    static FileStamp stampOf(const std::string& path);

    // The stored values; `unreadable` tells whether the file exists but could not
    // be read whole (the answer then holds what could be salvaged).
    PlistDict readStored(bool* unreadable = nullptr) const;
    void narrowStoredFile() const;
    void applyPending(PlistDict& values) const;
    void refreshIfChanged();
    void reloadLocked();

    std::string m_path;
    std::mutex m_mutex;
    PlistDict m_values;
    std::map<std::string, std::optional<PlistValue>> m_pending; // nullopt: removed
    FileStamp m_stamp;
    bool m_loaded { false };
    // The file was read whole when last read (so m_values, less the pending
    // changes, is what it holds while its stamp stays m_stamp).
    bool m_storedReadable { false };
    std::optional<std::string> m_keptAside;
};

} // namespace zx
