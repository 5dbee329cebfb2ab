#pragma once

// Where the settings screens' window tests keep their screenshots.

#include <filesystem>
#include <string>

namespace settings_window_test {

// Kept beside the offscreen renders of the settings screens.
inline std::string pngPath(const std::string& name)
{
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "settings-screens";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

}
