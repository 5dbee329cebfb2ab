#include "platform/base/PrivateFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zx {

namespace {

    bool isFolder(const std::string& path)
    {
        struct stat info { };
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    // mkdir's mode passes through the umask: a new folder is given its mode
    // outright, so that neither a wide umask opens it nor a narrow one locks
    // its owner out.
    void makeFolder(const std::string& path)
    {
        if (::mkdir(path.c_str(), PrivateFiles::kFolderMode) == 0)
            ::chmod(path.c_str(), PrivateFiles::kFolderMode);
    }

} // namespace

bool PrivateFiles::createFolders(const std::string& path)
{
    if (path.empty())
        return false;
    if (isFolder(path))
        return true;
    // Each folder on the way, from the top: one that is there (or that another
    // process makes meanwhile) is passed over as it is.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (path[slash - 1] != '/')
            makeFolder(path.substr(0, slash));
    }
    makeFolder(path);
    return isFolder(path);
}

int PrivateFiles::openFile(const std::string& path, int extraFlags)
{
    int access = (extraFlags & O_ACCMODE) == 0 ? O_WRONLY : 0;
    int fd = ::open(path.c_str(), access | O_CREAT | O_CLOEXEC | O_NOCTTY | extraFlags, kFileMode);
    if (fd < 0)
        return -1;
    narrow(fd);
    return fd;
}

int PrivateFiles::makePrivate(int fd)
{
    return ::fchmod(fd, kFileMode) == 0 ? 0 : errno;
}

int PrivateFiles::narrow(int fd)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return errno;
    bool opened = (info.st_mode & (S_ISUID | S_ISGID | S_ISVTX | S_IRWXG | S_IRWXO)) != 0;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || !opened)
        return 0;
    return makePrivate(fd);
}

} // namespace zx
