#pragma once

// For the application's window tests: saved locations written where the
// program started in a harness finds them, and what the tests look for on
// its screens.

#include "settings/cfgService.h"
#include "settings/sLocation.h"
#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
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

inline bool bright(const zx::Rgb& c)
{
    return c.brightness() > 200;
}

// An alert: a light box across the middle of the window, seen in two columns
// of its margins beside the text.
inline bool alertShown(const zx::Screenshot& s)
{
    int top = s.height() / 2 - 40;
    return s.fraction({ 56, top, 6, 80 }, bright) > 0.95 && s.fraction({ s.width() - 62, top, 6, 80 }, bright) > 0.95;
}

// The centre of the alert's one button, the last 44 points of its box.
inline std::optional<std::pair<int, int>> alertButton(const zx::Screenshot& s)
{
    for (int y = s.height() / 2; y < s.height(); ++y) {
        if (!bright(s.pixel(60, y)))
            return std::make_pair(s.width() / 2, y - 22);
    }
    return std::nullopt;
}

// The dial fills the middle of the window with the coloured hour sectors.
inline bool clockDrawn(const zx::Screenshot& shot)
{
    int side = std::min(shot.width(), shot.height()) / 3;
    zx::PixelRect dial { shot.width() / 2 - side / 2, shot.height() / 2 - side / 2, side, side };
    return shot.varied(dial) > 0.15;
}

// One step of a window test: an act (a click, keys, text), then a screen the check accepts.
struct WindowStep {
    const char* name;
    std::function<bool(zx::AppWindow&)> act;
    std::function<bool(const zx::Screenshot&)> shows;
};

// Runs the steps in order; each step's screen is saved as <prefix><n>.png in
// the harness's folder, and the first screen the check refuses ends the test.
inline void runSteps(
    zx::WindowHarness& harness, zx::AppWindow& app, const std::vector<WindowStep>& steps, const std::string& prefix)
{
    int shotNumber = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act(app));
        bool shown = false;
        auto shot = app.waitForScreen(step.shows, 20, &shown);
        ASSERT_TRUE(shot) << app.output();
        std::string path = harness.path(prefix + std::to_string(shotNumber++) + ".png");
        shot->save(path);
        ASSERT_TRUE(shown) << "see " << path << "\n" << app.output();
    }
}

// On the default phone, from a main screen to Add City's place search: the
// menu button pulls out the side panel, its + opens Add City, Manually opens
// the search.
inline std::vector<WindowStep> stepsToThePlaceSearch()
{
    auto nearWhite = [](const zx::Rgb& c) { return c.brightness() > 235; };
    return {
        { "the menu button pulls out the side panel", [](zx::AppWindow& w) { return w.click(352, 646); },
            [](const zx::Screenshot& s) {
                return s.fraction({ 120, 600, 200, 40 }, [](const zx::Rgb& c) {
                    return c.near(zx::Rgb { 64, 64, 64 }, 12);
                }) > 0.9;
            } },
        { "the panel's + opens Add City", [](zx::AppWindow& w) { return w.click(314, 34); },
            [nearWhite](const zx::Screenshot& s) {
                return s.fraction({ 10, 76, 300, 115 }, nearWhite) > 0.6;
            } },
        { "Manually opens the search", [](zx::AppWindow& w) { return w.click(150, 104); },
            [nearWhite](const zx::Screenshot& s) {
                return s.fraction({ 0, 200, 375, 400 }, nearWhite) > 0.95;
            } },
    };
}

// Typing "Lon" lists the matching places, and London (the first) asks for its provider.
inline std::vector<WindowStep> stepsToLondonsProvider()
{
    return {
        { "typing lists the matching places", [](zx::AppWindow& w) { return w.type("Lon"); },
            [](const zx::Screenshot& s) {
                return s.varied({ 0, 140, 375, 400 }) > 0.03;
            } },
        { "London asks for its provider", [](zx::AppWindow& w) { return w.click(80, 160); },
            [](const zx::Screenshot& s) {
                return s.fraction({ 100, 357, 170, 30 }, [](const zx::Rgb& c) {
                    return c.g > c.r + 40 && c.g > c.b + 20;
                }) > 0.5;
            } },
    };
}

}
