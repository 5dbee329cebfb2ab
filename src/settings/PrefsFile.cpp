#include "settings/PrefsFile.h"

#include "platform/base/PrivateFiles.h"
#include "platform/foundation/FileUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PrefsFile::Entry PrefsFile::inspect(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Entry::Missing : Entry::Forbidden;
    if (S_ISDIR(info.st_mode))
        return Entry::Folder;
    // Checked before any open: opening a pipe for reading would wait for a writer.
    if (!S_ISREG(info.st_mode))
        return Entry::OtherKind;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Entry::Forbidden;
    ::close(fd);
    return Entry::File;
}

void PrefsFile::keepPrivate(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    zx::PrivateFiles::narrow(fd);
    ::close(fd);
}

int PrefsFile::writePrivately(const std::string& path, std::string_view bytes)
{
    // FileUtil's atomic write names and locks its temporaries as the clean-up
    // of what a killed save leaves behind expects, and makes the file 0600.
    return zx::FileUtil::writeAtomicallyReportingError(path, bytes);
}
