#pragma once

#include <string>
#include <sys/types.h>

namespace zx {

// What the programs create (settings, places, tokens, caches, the vendor
// identifier) is the user's alone, whatever the umask of the shell that started
// them: folders are made 0700 and files 0600, and a file of ours found with
// wider rights is narrowed. Every folder and file the programs make goes
// through here (FileUtil's folders and atomic writes among them).
class PrivateFiles {
public:
    PrivateFiles() = delete;

    static constexpr mode_t kFolderMode = 0700;
    static constexpr mode_t kFileMode = 0600;

    // Makes path and every missing folder above it, each new one 0700. Folders
    // that are there keep their modes: they may be shared ones such as ~/.cache.
    static bool createFolders(const std::string& path);
    // Opens a file for writing (O_RDWR, O_EXCL, O_TRUNC and the like may be
    // added), creating it 0600 when missing. A file of this user found with
    // wider rights is narrowed. Answers the descriptor, or -1 with errno set.
    static int openFile(const std::string& path, int extraFlags = 0);
    // A file just made (mkostemp's temporary): exactly 0600, whatever the
    // umask took away. Answers 0, else the errno of the failed fchmod.
    static int makePrivate(int fd);
    // An open regular file of this user that others may read or write becomes
    // 0600; one the user narrowed further stays as it is. Answers 0, else the
    // errno of the failed fchmod.
    static int narrow(int fd);
};

} // namespace zx
