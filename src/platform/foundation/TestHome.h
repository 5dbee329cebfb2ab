#pragma once

// For test programs: one temporary ZEPHYRIX_HOME per process, made before
// anything reads its files and removed when the program ends, so tests never
// touch the user's own settings and documents.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace zx {

// Makes the folder on the first call (named after `prefix`) and answers it;
// later calls answer the same folder whatever their prefix.
inline const std::string& useProgramTestHome(const char* prefix)
{
    // Never destroyed: the exit handler that removes the folder runs after
    // the program's static objects are gone.
    static const std::string& home = *[prefix] {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        ::setenv("ZEPHYRIX_HOME", pattern.c_str(), 1);
        auto* kept = new std::string(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        });
        return kept;
    }();
    return home;
}

} // namespace zx
