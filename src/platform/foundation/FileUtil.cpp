#include "platform/foundation/FileUtil.h"

#include "platform/foundation/Crypto.h"

#include "platform/base/AsciiDigits.h"
#include "platform/base/Clock.h"
#include "platform/base/PrivateFiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zx {

namespace fs = std::filesystem;

namespace {

    std::string leafNameOf(const std::string& path)
    {
        auto slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    std::string parentFolder(const std::string& path)
    {
        auto slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        if (slash == 0)
            return "/";
        return path.substr(0, slash);
    }

    // The rename is durable only once the folder's entry is on disk too.
    void syncFolder(const std::string& folder)
    {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fsync(fd);
        ::close(fd);
    }

    double toSeconds(const struct timespec& time)
    {
        return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
    }

    // writeAtomically's temporary beside a file "name": ".name.zxsave-" and the
    // six letters or digits mkostemp puts in place of its XXXXXX. The word
    // between them is what tells ours from a file a person keeps beside the
    // settings (".zxclockprefs.plist.keep01"), which the clean-up must never
    // take for a leftover.
    constexpr std::string_view kAtomicTemporaryMark = "zxsave-";
    constexpr std::size_t kAtomicTemporaryRandomLength = 6;

    std::string atomicTemporaryPrefix(std::string_view name)
    {
        return "." + std::string(name) + "." + std::string(kAtomicTemporaryMark);
    }

    bool isAtomicTemporaryName(std::string_view candidate, std::string_view prefix)
    {
        if (candidate.size() != prefix.size() + kAtomicTemporaryRandomLength || !candidate.starts_with(prefix))
            return false;
        auto isLetterOrDigit = [](char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        return std::all_of(candidate.begin() + prefix.size(), candidate.end(), isLetterOrDigit);
    }

    // A temporary younger than this may belong to a write that has only just
    // begun (it is locked an instant after it is made): left alone whatever else holds.
    constexpr double kStaleAtomicTemporaryAge = 60;

    double realTimeNow()
    {
        struct timespec now = {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return toSeconds(now);
    }

    // Opened without following a link and without blocking on a pipe, then
    // judged by what was opened: a regular file of this user, with no other
    // name, old enough, and locked by no writer (a running write holds its
    // lock; a killed one has lost it). The name is removed only while it
    // still names that same file.
    bool removeIfStaleAtomicTemporary(int folderFd, const std::string& name)
    {
        int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat opened;
        bool stale = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && opened.st_nlink == 1 && realTimeNow() - toSeconds(opened.st_mtim) > kStaleAtomicTemporaryAge
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        struct stat named;
        bool removed = stale && ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
            && ::unlinkat(folderFd, name.c_str(), 0) == 0;
        ::close(fd);
        return removed;
    }

} // namespace

bool FileUtil::writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FileUtil::writeAtomically(const std::string& path, std::string_view bytes)
{
    return writeAtomicallyReportingError(path, bytes) == 0;
}

int FileUtil::writeAtomicallyReportingError(const std::string& path, std::string_view bytes)
{
    return writeTogetherReportingError({ { path, bytes } });
}

namespace {

    // A flushed temporary beside path holding bytes: 0 and its name in temp,
    // or the errno of the step that failed (and no temporary left).
    int writeTemporary(const std::string& path, std::string_view bytes, std::string& temp)
    {
        if (path.empty() || path.back() == '/')
            return EINVAL;
        temp = FileUtil::join(parentFolder(path), atomicTemporaryPrefix(leafNameOf(path)) + "XXXXXX");
        int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return errno;
        // Locked while it is written, so that removeStaleTemporaries in another
        // process tells this write from the leftovers of a killed one. Only a
        // help: where the file system has no locks the age alone protects it.
        ::flock(fd, LOCK_EX);
        // These files hold settings, tokens and places that are the user's alone.
        int error = PrivateFiles::makePrivate(fd);
        if (error == 0 && !FileUtil::writeAll(fd, bytes))
            error = errno != 0 ? errno : EIO;
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        // Whatever stopped the write (a full disk, a file size limit), the
        // half-written temporary goes with it.
        if (error != 0)
            ::unlink(temp.c_str());
        return error;
    }

} // namespace

int FileUtil::writeTogetherReportingError(const std::vector<FileBytes>& files)
{
    std::vector<std::string> temps;
    int error = 0;
    for (const FileBytes& file : files) {
        std::string temp;
        error = writeTemporary(file.path, file.bytes, temp);
        if (error != 0)
            break;
        temps.push_back(std::move(temp));
    }
    // Renamed only once every one is written, in the order given. A rename
    // that fails (a folder in a file's place) leaves that file and those
    // after it as they were.
    for (std::size_t i = 0; error == 0 && i < temps.size(); ++i) {
        if (::rename(temps[i].c_str(), files[i].path.c_str()) != 0)
            error = errno;
        else
            syncFolder(parentFolder(files[i].path));
    }
    if (error != 0) {
        for (const auto& temp : temps)
            ::unlink(temp.c_str());
    }
    return error;
}

std::size_t FileUtil::removeStaleTemporaries(const std::string& path)
{
    if (path.empty() || path.back() == '/')
        return 0;
    std::string folder = parentFolder(path);
    std::string prefix = atomicTemporaryPrefix(leafNameOf(path));
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    std::size_t removed = 0;
    for (const auto& name : listFolder(folder)) {
        if (isAtomicTemporaryName(name, prefix) && removeIfStaleAtomicTemporary(folderFd, name))
            ++removed;
    }
    ::close(folderFd);
    return removed;
}

std::optional<std::string> FileUtil::readFile(const std::string& path)
{
    // Opened without waiting and read only when it is a regular file: a
    // FIFO put in a file's place would make the open wait for a writer, a
    // device the read go on for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

bool FileUtil::exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool FileUtil::isDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtil::remove(const std::string& path)
{
    std::error_code error;
    return fs::remove(path, error) && !error;
}

bool FileUtil::removeTree(const std::string& path)
{
    std::error_code error;
    auto count = fs::remove_all(path, error);
    return !error && count > 0;
}

bool FileUtil::createDirectories(const std::string& path)
{
    return PrivateFiles::createFolders(path);
}

bool FileUtil::move(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EXDEV || isDirectory(from))
        return false;
    return copy(from, to) && remove(from);
}

bool FileUtil::copy(const std::string& from, const std::string& to)
{
    auto bytes = readFile(from);
    return bytes && writeAtomically(to, *bytes);
}

std::optional<std::string> FileUtil::keepAside(const std::string& path, std::string_view label)
{
    auto now = static_cast<time_t>(std::floor(Clock::timeNow()));
    std::tm civil {};
    ::gmtime_r(&now, &civil);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &civil);
    std::string base = path + "." + std::string(label) + "-" + stamp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (exists(target))
            continue;
        // link() refuses to replace a file that appeared meanwhile; the rename
        // below only happens once the new name holds the same file.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            return target;
        }
        if (errno == EEXIST)
            continue;
        // A folder without hard links (or a file we may read but not move): a
        // copy keeps the bytes, and the original may then be written over.
        if (!copy(path, target))
            return std::nullopt;
        remove(path);
        return target;
    }
    return std::nullopt;
}

std::optional<double> FileUtil::modificationTime(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return toSeconds(info.st_mtim);
}

bool FileUtil::setModificationTime(const std::string& path, double secondsSince1970)
{
    double whole = std::floor(secondsSince1970);
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = std::clamp(static_cast<long>((secondsSince1970 - whole) * 1e9), 0L, 999'999'999L);
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::optional<std::uint64_t> FileUtil::size(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::vector<FileUtil::Entry> FileUtil::listRecursive(const std::string& folder)
{
    std::vector<Entry> entries;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::string path = join(folder, it->path().lexically_relative(folder).string());
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        Entry entry;
        entry.path = std::move(path);
        entry.isDirectory = S_ISDIR(info.st_mode);
        entry.size = entry.isDirectory ? 0 : static_cast<std::uint64_t>(info.st_size);
        entry.modificationTime = toSeconds(info.st_mtim);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

std::vector<std::string> FileUtil::listFolder(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileUtil::join(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

namespace {

    bool isUnsafeByte(unsigned char c)
    {
        return c == '/' || c < 0x20 || c == 0x7f;
    }

    // Cuts at most `limit` bytes without splitting a UTF-8 sequence.
    std::string_view cutUtf8(std::string_view text, std::size_t limit)
    {
        if (text.size() <= limit)
            return text;
        std::size_t end = limit;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        return text.substr(0, end);
    }

} // namespace

std::string safeFileName(std::string_view text)
{
    std::string name;
    name.reserve(text.size());
    for (char c : text)
        name += isUnsafeByte(static_cast<unsigned char>(c)) ? '_' : c;
    if (!name.empty() && name.front() == '.')
        name.front() = '_';
    if (name.empty())
        name = "_";
    if (name.size() > maxSafeFileNameLength) {
        // md5Hash stops at a NUL byte; hashing the Base64 form lets the whole text count.
        std::string digest = "-" + md5Hash(base64Encode(text)).substr(0, 16);
        name = std::string(cutUtf8(name, maxSafeFileNameLength - digest.size())) + digest;
    }
    return name;
}

} // namespace zx
