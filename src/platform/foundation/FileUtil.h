#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

// Plain file operations on UTF-8 paths. None of them throws; failures are answered
// as false, nullopt or an empty list.
class FileUtil {
public:
    struct Entry {
        std::string path; // full path: the listed folder joined with the relative name
        std::uint64_t size { 0 };
        double modificationTime { 0 }; // seconds since 1970
        bool isDirectory { false };
    };

    // Writes bytes to a temporary file in the same folder, flushes it to disk and
    // renames it over path, so that a reader (or a crash) sees either the old or
    // the new complete file, never a part of one. The folder must exist. The
    // file is always a new one, readable and writable by its owner only (0600
    // whatever the umask), also where it replaces another. A write that fails
    // (a full disk, a file size limit, a folder in the file's place) leaves
    // the old file as it was and no temporary behind.
    static bool writeAtomically(const std::string& path, std::string_view bytes);
    // writeAtomically answering 0 when the file was written, else the errno of
    // the step that failed.
    static int writeAtomicallyReportingError(const std::string& path, std::string_view bytes);
    // Writes files that belong together (a cache's data and its index) as
    // writeAtomically does, every temporary first: a write that fails leaves
    // every file as it was. Only then are they renamed into place, in the
    // order given. 0, or the errno of the step that failed.
    struct FileBytes {
        std::string path;
        std::string_view bytes;
    };
    static int writeTogetherReportingError(const std::vector<FileBytes>& files);
    // Writes all of bytes to an open descriptor, going on after interruptions.
    static bool writeAll(int fd, std::string_view bytes);
    // Removes what writeAtomically leaves beside path when its process dies
    // mid-write ("kill -9" during a save): files named ".<name>.zxsave-XXXXXX"
    // (six letters or digits), exactly as writeAtomically names its
    // temporaries, in path's folder that are regular files of this user with
    // no other name, unchanged for a minute and locked by no running write.
    // Nothing else is touched. Answers how many were removed.
    static std::size_t removeStaleTemporaries(const std::string& path);
    // The bytes of a regular file; nullopt for anything else (a FIFO or a
    // device is never waited on or read).
    static std::optional<std::string> readFile(const std::string& path);

    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    // Removes a file or an empty folder.
    static bool remove(const std::string& path);
    // Removes a file or a folder with everything in it.
    static bool removeTree(const std::string& path);
    // Makes the folder and those missing above it, each new one 0700 whatever
    // the umask (see PrivateFiles).
    static bool createDirectories(const std::string& path);
    // Moves a file or folder, replacing a file at to; across file systems it copies
    // and then removes the original.
    static bool move(const std::string& from, const std::string& to);
    // Copies a file's bytes, replacing to atomically.
    static bool copy(const std::string& from, const std::string& to);
    // Moves a file that cannot be used out of the way without losing it: renamed
    // in its folder to "<name>.<label>-<UTC time YYYYMMDD-HHMMSS>" (a counter added
    // when that name is taken), or copied there when it cannot be renamed.
    // Answers the new path, nullopt when the file is still where it was.
    static std::optional<std::string> keepAside(const std::string& path, std::string_view label);

    static std::optional<double> modificationTime(const std::string& path);
    static bool setModificationTime(const std::string& path, double secondsSince1970);
    static std::optional<std::uint64_t> size(const std::string& path);

    // Every file and folder below folder (not folder itself), sorted by path.
    // Symbolic links are listed but not followed.
    static std::vector<Entry> listRecursive(const std::string& folder);
    // The names (not paths) of the entries directly in folder, sorted.
    static std::vector<std::string> listFolder(const std::string& folder);

    // folder + "/" + name, without doubling a trailing slash.
    static std::string join(std::string_view folder, std::string_view name);
};

// Turns outside text (a location code, a session id) into exactly one safe file-name
// component: no '/', NUL or control characters, never "." or "..", no leading '.'
// (hidden or relative names), never empty, at most maxSafeFileNameLength bytes.
// Ordinary codes come back unchanged. A text too long is cut and given a digest of
// the whole text, so that two long texts with one prefix stay apart.
std::string safeFileName(std::string_view text);
inline constexpr std::size_t maxSafeFileNameLength = 200;

} // namespace zx
