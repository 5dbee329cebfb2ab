#pragma once

// For the application's window tests: saved locations written where the
// program started in a harness finds them, and what the tests look for on
// its screens.

#include "settings/cfgService.h"
#include "settings/sLocation.h"
#include "window-harness/WindowHarness.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Opens the settings saved in the harness's home, lets `edit` change them and
// saves them, before a program is started there.
inline void editSettings(const zx::WindowHarness& harness, const std::function<void(cfgService&)>& edit)
{
    std::filesystem::create_directories(std::filesystem::path(harness.settingsPath()).parent_path());
    cfgService::Environment environment;
    environment.prefsFilePath = harness.settingsPath();
    environment.noGroup = true;
    environment.mainThread = [](std::function<void()> fn) { fn(); };
    cfgService cfg(environment);
    cfg.loadPrefs();
    edit(cfg);
    cfg.savePrefs();
}

// Saves the places (code, name) in the harness's home, in the main-screen
// mode (0 clock, 1 days) at the first of them.
inline void saveLocations(
    const zx::WindowHarness& harness, const std::vector<std::pair<std::string, std::string>>& places, int guiMode = 0)
{
    editSettings(harness, [&](cfgService& cfg) {
        for (const auto& [code, name] : places)
            cfg.addLocation(sLocation::init(code, name));
        cfg.setGUIMode(guiMode);
        cfg.setCityPosition(0);
    });
}

namespace app_window_test {

// The dial fills the middle of the window with the coloured hour sectors.
inline bool clockDrawn(const zx::Screenshot& shot)
{
    int side = std::min(shot.width(), shot.height()) / 3;
    zx::PixelRect dial { shot.width() / 2 - side / 2, shot.height() / 2 - side / 2, side, side };
    return shot.varied(dial) > 0.15;
}

}
