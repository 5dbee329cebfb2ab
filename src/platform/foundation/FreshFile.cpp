#include "platform/foundation/FreshFile.h"

#include "platform/foundation/FileUtil.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zx {

namespace {

    // Far more than a person makes in one second; past it something is wrong.
    constexpr int kMaxFreshCount = 1000;

    enum class FreshPlacement { Done, Taken, Failed };

    // Gives the written temporary its name only when no file has it: a hard
    // link where the file system has them, else a rename that refuses to replace.
    FreshPlacement placeFresh(const std::string& temp, const std::string& path)
    {
        if (::link(temp.c_str(), path.c_str()) == 0) {
            ::unlink(temp.c_str());
            return FreshPlacement::Done;
        }
        if (errno == EEXIST)
            return FreshPlacement::Taken;
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
            return FreshPlacement::Done;
        return errno == EEXIST ? FreshPlacement::Taken : FreshPlacement::Failed;
    }

} // namespace

std::string FreshFile::name(std::string_view stem, std::string_view extension, std::time_t when, int count)
{
    std::tm local {};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
    std::string text = std::string(stem) + " " + stamp;
    if (count > 1)
        text += " (" + std::to_string(count) + ")";
    return text + std::string(extension);
}

std::optional<std::string> FreshFile::write(const std::string& folder, std::string_view stem,
    std::string_view extension, std::string_view bytes, std::time_t when)
{
    if (!FileUtil::createDirectories(folder))
        return std::nullopt;
    std::string temp = FileUtil::join(folder, ".fresh.XXXXXX");
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    bool ok = FileUtil::writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    for (int count = 1; ok && count <= kMaxFreshCount; ++count) {
        std::string path = FileUtil::join(folder, name(stem, extension, when, count));
        switch (placeFresh(temp, path)) {
        case FreshPlacement::Done:
            return path;
        case FreshPlacement::Taken:
            continue;
        case FreshPlacement::Failed:
            ok = false;
            break;
        }
    }
    ::unlink(temp.c_str());
    return std::nullopt;
}

} // namespace zx
