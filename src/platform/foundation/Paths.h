#pragma once

#include <string>

namespace zx {

// Where each program keeps its files. Data lives under $XDG_DATA_HOME (or
// ~/.local/share) and caches under $XDG_CACHE_HOME (or ~/.cache), each in
// "zephyrixclock/<program>/"; the app-group containers are shared by all programs.
// When ZEPHYRIX_HOME is set, everything moves below it ("data/" and "cache/"),
// which keeps tests and demonstrations away from the user's own files.
// Every folder answered exists (it is created on first use).
class Paths {
public:
    static constexpr const char* application = "ZephyrixClock";
    static constexpr const char* clockWidget = "ZephyrixWidget";
    static constexpr const char* dayWidget = "ZephyrixFCWidget";
    static constexpr const char* nowWidget = "ZephyrixNowWidget";

    // The running program: "ZephyrixClock" unless a widget program sets its own name.
    static std::string programName();
    static void setProgram(const std::string& name);

    // <data>/<program>/Documents
    static std::string documents();
    // <cache>/<program>
    static std::string caches();
    // <data>/<program>/Preferences (the standard user defaults)
    static std::string preferences();
    // <data>/AppGroups/<groupName>, the same for every program
    static std::string appGroupContainer(const std::string& groupName);
    // A folder for short-lived files: <cache>/<program>/tmp
    static std::string temporary();
    // The user's pictures folder, where saved pictures go: $ZEPHYRIX_HOME/Pictures
    // when that is set, else XDG_PICTURES_DIR (from the environment or the
    // user's user-dirs.dirs), else ~/Pictures.
    static std::string pictures();

    // The program's own read-only files (images, layouts, sounds, the desktop
    // files): $ZEPHYRIX_ASSETS when set; else "assets" beside the program (a
    // program shipped with its files); else <prefix>/share/zephyrixclock when
    // the program runs from <prefix>/bin (an install); else the source tree's.
    static std::string assets();

    // The roots: <data home>/zephyrixclock and <cache home>/zephyrixclock
    // (or $ZEPHYRIX_HOME/data and $ZEPHYRIX_HOME/cache).
    static std::string dataRoot();
    static std::string cacheRoot();
};

} // namespace zx
