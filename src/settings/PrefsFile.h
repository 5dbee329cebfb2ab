#pragma once

#include <string>
#include <string_view>

// The settings file holds the user's own secrets (the proxy password), so it is
// written readable by its owner only (mode 0600) and atomically: a temporary file
// in the same folder, flushed, then renamed over the old one.
class PrefsFile {
public:
    static bool writePrivately(const std::string& path, std::string_view bytes);
};
