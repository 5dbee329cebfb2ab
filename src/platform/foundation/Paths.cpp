/*
 * Works out where the running program's files belong from environment variables, the home folder
 * and the program name. ZEPHYRIX_HOME comes before the XDG folders in both roots, and the
 * per-program folders are built on those roots and created as they are asked for. Variables are
 * read anew on each call, so a change shows in the next answer; only the search for assets is done
 * once. The program name is shared state behind a mutex, and paths handed out before setProgram
 * keep the old name.
 */
#include "platform/foundation/Paths.h"

#include "platform/foundation/FileUtil.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace zx {

namespace {

    std::mutex programMutex;
    std::string currentProgram = Paths::application;

    // An unset variable and an empty one both give "", so callers need only test for empty.
    std::string environment(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? value : "";
    }

    std::string homeFolder()
    {
        std::string home = environment("HOME");
        if (!home.empty())
            return home;
        // Without HOME, the password database entry of the current user names the folder.
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            return entry->pw_dir;
        return "/tmp";
    }

    // XDG folders must be absolute; a relative value is ignored, as the XDG rules say.
    std::string xdgFolder(const char* variable, const char* fallbackBelowHome)
    {
        std::string folder = environment(variable);
        if (!folder.empty() && folder.front() == '/')
            return folder;
        return FileUtil::join(homeFolder(), fallbackBelowHome);
    }

    std::string zephyrixHome()
    {
        return environment("ZEPHYRIX_HOME");
    }

    std::string ensured(std::string folder)
    {
        FileUtil::createDirectories(folder);
        return folder;
    }

} // namespace

// Answers a copy made under the lock, so a later setProgram cannot change the string a caller
// holds.
std::string Paths::programName()
{
    std::lock_guard lock(programMutex);
    return currentProgram;
}

void Paths::setProgram(const std::string& name)
{
    std::lock_guard lock(programMutex);
    // The name becomes a folder below the roots, so programName answers the form safeFileName
    // gives it, not the one passed in.
    currentProgram = safeFileName(name);
}

namespace {

    // XDG_PICTURES_DIR="$HOME/Bilder" in $XDG_CONFIG_HOME/user-dirs.dirs.
    std::string userDirsPictures()
    {
        auto text = FileUtil::readFile(FileUtil::join(xdgFolder("XDG_CONFIG_HOME", ".config"), "user-dirs.dirs"));
        if (!text)
            return {};
        // The key takes in the opening quote, so the value starts right after it and runs to the
        // next quote.
        const std::string key = "XDG_PICTURES_DIR=\"";
        auto start = text->find(key);
        if (start == std::string::npos)
            return {};
        start += key.size();
        auto end = text->find('"', start);
        if (end == std::string::npos)
            return {};
        std::string value = text->substr(start, end - start);
        // Only a leading "$HOME/" is expanded: with HOME=/home/a, "$HOME/Bilder" loses its first
        // six characters and becomes /home/a/Bilder.
        if (value.rfind("$HOME/", 0) == 0)
            value = FileUtil::join(homeFolder(), value.substr(6));
        // Any other value that is not absolute counts as none, which sends pictures() on to its
        // default.
        return !value.empty() && value.front() == '/' ? value : std::string();
    }

} // namespace

std::string Paths::pictures()
{
    std::string home = zephyrixHome();
    if (!home.empty())
        return ensured(FileUtil::join(home, "Pictures"));
    std::string folder = environment("XDG_PICTURES_DIR");
    // A relative value is treated like an unset one, and the user's folder list is tried next.
    if (folder.empty() || folder.front() != '/')
        folder = userDirsPictures();
    if (folder.empty())
        folder = FileUtil::join(homeFolder(), "Pictures");
    return ensured(folder);
}

std::string Paths::assets()
{
    // Checked on each call ahead of the stored result, so the variable still works after a search
    // has been made.
    if (const char* named = std::getenv("ZEPHYRIX_ASSETS"); named && *named)
        return named;
    // Runs on the first call that gets here; later calls reuse the answer.
    static const std::string found = [] {
        std::error_code error;
        // On Linux this link names the running executable, so the search does not depend on the
        // working directory. For /usr/bin/clock the candidates are /usr/bin/assets and
        // /usr/share/zephyrixclock.
        auto program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) {
            auto folder = program.parent_path();
            // An assets folder counts only with its images: a stray empty one
            // must not hide the real files.
            for (const auto& candidate : { folder / "assets", folder.parent_path() / "share" / "zephyrixclock" }) {
                // The error_code form reports a failed lookup as false instead of throwing, and
                // the loop moves on.
                if (std::filesystem::is_directory(candidate / "images", error))
                    return candidate.string();
            }
        }
#ifdef ZX_SOURCE_ASSETS_DIR
        return std::string(ZX_SOURCE_ASSETS_DIR);
#else
        return std::string("assets");
#endif
    }();
    return found;
}

std::string Paths::dataRoot()
{
    std::string home = zephyrixHome();
    if (!home.empty())
        return FileUtil::join(home, "data");
    return FileUtil::join(xdgFolder("XDG_DATA_HOME", ".local/share"), "zephyrixclock");
}

std::string Paths::cacheRoot()
{
    std::string home = zephyrixHome();
    if (!home.empty())
        return FileUtil::join(home, "cache");
    return FileUtil::join(xdgFolder("XDG_CACHE_HOME", ".cache"), "zephyrixclock");
}

std::string Paths::documents()
{
    return ensured(FileUtil::join(FileUtil::join(dataRoot(), programName()), "Documents"));
}

std::string Paths::caches()
{
    return ensured(FileUtil::join(cacheRoot(), programName()));
}

std::string Paths::preferences()
{
    return ensured(FileUtil::join(FileUtil::join(dataRoot(), programName()), "Preferences"));
}

std::string Paths::appGroupContainer(const std::string& groupName)
{
    // Leaves out programName(), which is what lets all programs meet in the same container.
    return ensured(FileUtil::join(FileUtil::join(dataRoot(), "AppGroups"), safeFileName(groupName)));
}

std::string Paths::temporary()
{
    // Lies inside caches(), so asking for it creates the program's cache folder as well.
    return ensured(FileUtil::join(caches(), "tmp"));
}

} // namespace zx
