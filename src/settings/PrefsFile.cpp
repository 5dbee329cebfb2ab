#include "settings/PrefsFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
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

int PrefsFile::writePrivately(const std::string& path, std::string_view bytes)
{
    // Named and locked as FileUtil names and locks its temporaries, so that the
    // clean-up of what a killed save leaves behind knows this one too.
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string temporary = path.substr(0, nameStart) + "." + path.substr(nameStart) + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // created with mode 0600
    if (fd < 0)
        return errno;
    ::flock(fd, LOCK_EX);
    int error = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 ? 0 : errno;
    size_t written = 0;
    while (error == 0 && written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            written += static_cast<size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
    return error;
}
