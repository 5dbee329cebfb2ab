// The settings' screens in the real application, in a window under Xvfb.

#include "settings-ui/langDS.h"

#include "settings-ui/SettingsWindowTestSupport.h"
#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

using namespace zx;
using settings_window_test::pngPath;

namespace {

bool clockDrawn(const Screenshot& shot)
{
    int side = std::min(shot.width(), shot.height()) / 3;
    PixelRect dial { shot.width() / 2 - side / 2, shot.height() / 2 - side / 2, side, side };
    return shot.varied(dial) > 0.15;
}

// The block where `after` differs from `before`: the rows and columns in
// which at least `least` pixels changed (the clock's hands and icons move a
// few pixels a line; a popover changes whole lines).
std::optional<PixelRect> changedBlock(const Screenshot& before, const Screenshot& after, int least)
{
    int width = std::min(before.width(), after.width());
    int height = std::min(before.height(), after.height());
    std::vector<int> rows(size_t(height), 0), columns(size_t(width), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!before.pixel(x, y).near(after.pixel(x, y), 40)) {
                ++rows[size_t(y)];
                ++columns[size_t(x)];
            }
        }
    }
    auto span = [least](const std::vector<int>& counts) -> std::optional<std::pair<int, int>> {
        int first = -1, last = -1;
        for (int i = 0; i < int(counts.size()); ++i) {
            if (counts[size_t(i)] >= least) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        if (first < 0)
            return std::nullopt;
        return std::pair { first, last };
    };
    auto vertical = span(rows);
    auto horizontal = span(columns);
    if (!vertical || !horizontal)
        return std::nullopt;
    return PixelRect { horizontal->first, vertical->first, horizontal->second - horizontal->first + 1,
        vertical->second - vertical->first + 1 };
}

// The light grey block that `after` shows where `before` had something else:
// the rows with many new light pixels, and within them the widest span whose
// gaps are narrower than 12 pixels (the row's letters and icon leave narrow
// gaps; the clock's moving hands and animated clouds make blocks of their own).
std::optional<PixelRect> lightBlock(const Screenshot& before, const Screenshot& after)
{
    auto light = [](const Rgb& c) {
        return c.r > 170 && c.g > 170 && c.b > 170 && std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 16;
    };
    int width = std::min(before.width(), after.width());
    int height = std::min(before.height(), after.height());
    auto isNew = [&](int x, int y) { return light(after.pixel(x, y)) && !light(before.pixel(x, y)); };
    auto widest = [](const std::vector<int>& counts, int least, int gap) -> std::optional<std::pair<int, int>> {
        std::optional<std::pair<int, int>> best;
        int spanFirst = -1, spanLast = -1;
        for (int i = 0; i < int(counts.size()); ++i) {
            if (counts[size_t(i)] < least)
                continue;
            if (spanFirst < 0 || i - spanLast > gap)
                spanFirst = i;
            spanLast = i;
            if (!best || spanLast - spanFirst > best->second - best->first)
                best = std::pair { spanFirst, spanLast };
        }
        return best;
    };
    std::vector<int> rows(size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rows[size_t(y)] += isNew(x, y) ? 1 : 0;
    }
    auto vertical = widest(rows, 40, 1);
    if (!vertical)
        return std::nullopt;
    int band = vertical->second - vertical->first + 1;
    std::vector<int> columns(size_t(width), 0);
    for (int y = vertical->first; y <= vertical->second; ++y) {
        for (int x = 0; x < width; ++x)
            columns[size_t(x)] += isNew(x, y) ? 1 : 0;
    }
    auto horizontal = widest(columns, band / 3, 12);
    if (!horizontal)
        return std::nullopt;
    return PixelRect { horizontal->first, vertical->first, horizontal->second - horizontal->first + 1, band };
}

// What changed between two moments, with the tolerance these checks were
// tuned with.
double changedFraction(const Screenshot& before, const Screenshot& after, PixelRect rect)
{
    return after.changed(before, rect, 40);
}

// Turns the day and night themes off in every settings file of the
// harness's home, so that the main screen keeps the plain dark look whatever
// the hour the test runs at.
void keepTheDarkLook(const WindowHarness& harness)
{
    const std::string from = "<key>themenightmode</key>\n\t<string>1</string>";
    const std::string to = "<key>themenightmode</key>\n\t<string>0</string>";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(harness.home())) {
        if (entry.path().extension() != ".plist")
            continue;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), to);
        std::ofstream(entry.path(), std::ios::trunc) << text;
    }
}

TEST(SettingsScreensWindow, TheClocksModePopoverListsTheSettingsModesAndAChoiceChangesTheRing)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    // A first run saves the settings, with the day and night themes on.
    auto first = harness.launch({});
    ASSERT_TRUE(first->waitForWindow()) << first->output();
    ASSERT_TRUE(first->waitForScreen(clockDrawn, 30)) << first->output();
    ASSERT_TRUE(first->close());
    ASSERT_EQ(first->waitForExit(15), 0) << first->output();
    keepTheDarkLook(harness);

    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto before = app->waitForScreen(clockDrawn, 30);
    ASSERT_TRUE(before) << app->output();
    before->save(pngPath("window-clock-before.png"));
    int width = before->width();
    int height = before->height();

    // A tap in the middle of the dial opens the mode list beside the mode icon.
    ASSERT_TRUE(app->click(width / 2, height / 2));
    auto open = app->waitForScreen(
        [&](const Screenshot& shot) {
            auto block = changedBlock(*before, shot, 100);
            return block && block->height > 200;
        },
        15);
    ASSERT_TRUE(open) << app->output();
    // Let the popover's own animation end before measuring it (the clock
    // behind it goes on moving a little: a few changed pixels are tolerated).
    auto popover = changedBlock(*before, *open, 100);
    ASSERT_TRUE(popover);
    open = app->waitForStill(*popover, 15, 0.6, 0.01);
    ASSERT_TRUE(open);
    open->save(pngPath("window-clock-popover.png"));
    // The current mode's row is the list's light grey selection: one row of
    // 40 points, 150 wide (the clock's own list had rows of 36, 180 wide).
    auto selection = lightBlock(*before, *open);
    ASSERT_TRUE(selection) << "see " << pngPath("window-clock-popover.png");
    // (The animated clouds behind it can hide a part of its width, never its height.)
    EXPECT_GE(selection->height, 38) << "see " << pngPath("window-clock-popover.png");
    EXPECT_LE(selection->height, 42) << "see " << pngPath("window-clock-popover.png");
    EXPECT_GE(selection->width, 90);
    EXPECT_LE(selection->width, 160);

    // New York's provider has no precipitation amounts: UV is the fourth row. Tapped on its text.
    ASSERT_TRUE(app->click(selection->x + 60, selection->y + 3 * 40 + 20));
    PixelRect dial { width / 2 - width / 3, height / 2 - width / 3, 2 * width / 3, 2 * width / 3 };
    auto after = app->waitForScreen(
        [&](const Screenshot& shot) {
            return changedFraction(*before, shot, dial) > 0.05 && changedFraction(*open, shot, *selection) > 0.2;
        },
        15);
    ASSERT_TRUE(after) << app->output();
    after->save(pngPath("window-clock-uv.png"));
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
    std::string saved = harness.readSettings();
    EXPECT_NE(saved.find("<key>clockmode</key>"), std::string::npos) << saved;
}

// The average colour of the main screen's background at the bottom corners,
// away from the clock.
Rgb backgroundSample(const Screenshot& shot)
{
    return shot.average(PixelRect { 0, shot.height() * 3 / 4, shot.width() / 8, shot.height() / 8 });
}

TEST(SettingsScreensWindow, TheThemeScreensChoiceRestylesTheMainScreen)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    // A first run shows the main screen as it starts (and saves its first-run themes).
    auto first = harness.launch({});
    ASSERT_TRUE(first->waitForWindow()) << first->output();
    auto plain = first->waitForScreen(clockDrawn, 30);
    ASSERT_TRUE(plain) << first->output();
    plain->save(pngPath("window-theme-before.png"));
    ASSERT_TRUE(first->close());
    ASSERT_EQ(first->waitForExit(15), 0) << first->output();

    auto app = harness.launch({ .arguments = { "--settings", "mapSettingsVC" } });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto screen = app->waitForStill();
    ASSERT_TRUE(screen);
    screen->save(pngPath("window-theme-screen.png"));
    int width = screen->width();
    int height = screen->height();
    // Night mode off (its switch is the first of the three rows at the bottom),
    // then the carousel one theme on, then "OK".
    ASSERT_TRUE(app->click(width - 40, height - 115));
    ASSERT_TRUE(app->waitForScreen([&](const Screenshot& shot) { return shot.changed(*screen, shot.bounds()) > 0; }));
    ASSERT_TRUE(app->waitForStill());
    ASSERT_TRUE(app->drag(width * 3 / 4, height / 3, width / 4, height / 3));
    PixelRect carousel { 0, 0, width, height / 2 };
    ASSERT_TRUE(app->waitForScreen([&](const Screenshot& shot) { return shot.changed(*screen, carousel) > 0.05; }));
    auto chosen = app->waitForStill();
    ASSERT_TRUE(chosen);
    chosen->save(pngPath("window-theme-chosen.png"));
    ASSERT_TRUE(app->click(width - 30, 42));
    auto after = app->waitForScreen(
        [&](const Screenshot& shot) {
            return clockDrawn(shot) && !backgroundSample(shot).near(backgroundSample(*plain), 20);
        },
        20);
    ASSERT_TRUE(after) << "see " << pngPath("window-theme-chosen.png") << "\n" << app->output();
    after->save(pngPath("window-theme-after.png"));
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
    std::string saved = harness.readSettings();
    EXPECT_NE(saved.find("<key>colortheme</key>"), std::string::npos) << saved;
}

// A screen opened by its name heads a stack of its own, with nothing to go
// back to: its "OK" closes it onto the main screen.
TEST(SettingsScreensWindow, AScreenOpenedByNameClosesWithItsOK)
{
    // The alert-type list keeps its "Default" on the right: its OK stands
    // where a back button would.
    for (auto [name, okAtLeft] : { std::pair { "widgetVC", false }, std::pair { "alertTimeVC", false },
             std::pair { "alertMapOptionsListVC", true } }) {
        SCOPED_TRACE(name);
        WindowHarness harness;
        ZX_REQUIRE_WINDOW_HARNESS(harness);
        auto app = harness.launch({ .arguments = { "--settings", name } });
        ASSERT_TRUE(app->waitForWindow()) << app->output();
        auto screen = app->waitForStill();
        ASSERT_TRUE(screen);
        int okX = okAtLeft ? 30 : screen->width() - 30;
        std::string shown = pngPath(std::string("window-by-name-") + name + ".png");
        screen->save(shown);
        ASSERT_TRUE(app->click(okX, 42));
        // The main screen's clock in the screen's place (a long list passes
        // for a clock by itself).
        PixelRect content { 0, 74, screen->width(), screen->height() - 74 };
        bool closed = false;
        app->waitForScreen(
            [&](const Screenshot& again) {
                return changedFraction(*screen, again, content) > 0.3 && clockDrawn(again);
            },
            20, &closed);
        EXPECT_TRUE(closed) << "see " << shown << "\n" << app->output();
        ASSERT_TRUE(app->close());
        EXPECT_EQ(app->waitForExit(15), 0) << app->output();
    }
}

TEST(SettingsScreensWindow, EveryRowOfTheOptionsListOpensItsScreen)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({ .arguments = { "--settings", "OptionsViewController" } });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto list = app->waitForStill();
    ASSERT_TRUE(list);
    list->save(pngPath("window-options.png"));
    int width = list->width();
    int height = list->height();
    // The rows are 40 points high below the bar; every row has its screen now
    // (rows listed here would be expected to open nothing).
    const int top = 74;
    const std::vector<int> unbuilt {};
    PixelRect content { 0, top, width, height - top };
    for (int row = 0; row < 14; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(app->click(width / 2, top + row * 40 + 20));
        bool expected = std::find(unbuilt.begin(), unbuilt.end(), row) == unbuilt.end();
        // A row that opens nothing is given a moment to prove it; one that
        // opens its screen is given the time a loaded machine needs.
        bool opened = false;
        auto shot
            = app->waitForScreen([&](const Screenshot& again) { return changedFraction(*list, again, content) > 0.3; },
                expected ? 15 : 2, &opened);
        ASSERT_TRUE(shot);
        if (opened != expected)
            shot->save(pngPath("window-options-row" + std::to_string(row) + ".png"));
        EXPECT_EQ(opened, expected) << "see " << pngPath("window-options-row" + std::to_string(row) + ".png");
        if (!opened)
            continue;
        // Back to the list, once the screen has come in.
        ASSERT_TRUE(app->waitForStill());
        ASSERT_TRUE(app->click(30, 42));
        auto back = app->waitForScreen(
            [&](const Screenshot& again) { return changedFraction(*list, again, content) < 0.1; }, 10);
        ASSERT_TRUE(back) << app->output();
    }
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

TEST(SettingsScreensWindow, ChoosingRussianTurnsTheMainScreenRussian)
{
    // The language list as the screen builds it, to know where Russian stands.
    langDS languages;
    const auto& names = languages.m_parrayLanguages();
    auto russian = std::find(names.begin(), names.end(), "Russian");
    ASSERT_NE(russian, names.end());
    int fromEnd = int(names.end() - russian);

    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto first = harness.launch({});
    ASSERT_TRUE(first->waitForWindow()) << first->output();
    auto english = first->waitForScreen(clockDrawn, 30);
    ASSERT_TRUE(english) << first->output();
    ASSERT_TRUE(first->close());
    ASSERT_EQ(first->waitForExit(15), 0) << first->output();

    auto app = harness.launch({ .arguments = { "--settings", "advOptionsLang" } });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto list = app->waitForStill();
    ASSERT_TRUE(list);
    int width = list->width();
    int height = list->height();
    // To the end of the list: the wheel turned towards the user, more notches
    // than the list has rows.
    ASSERT_TRUE(app->scroll(width / 2, height / 2, -60));
    auto end = app->waitForStill();
    ASSERT_TRUE(end);
    end->save(pngPath("window-language-end.png"));
    // The rows are 44 points high on white; the last one ends where the white
    // ends, above the window's bottom when the list rests at its end.
    auto white = [](const Rgb& c) { return c.r > 235 && c.g > 235 && c.b > 235; };
    int bottom = height - 1;
    while (bottom > height / 2 && !white(end->pixel(width / 2, bottom)))
        --bottom;
    ASSERT_GT(bottom, height / 2) << "see " << pngPath("window-language-end.png");
    ASSERT_LT(bottom, height - 2) << "the list rests at its end: see " << pngPath("window-language-end.png");
    ASSERT_TRUE(app->click(width / 2, bottom + 1 - fromEnd * 44 + 22));
    // The row takes the check mark.
    ASSERT_TRUE(app->waitForScreen([&](const Screenshot& shot) { return shot.changed(*end, shot.bounds()) > 0; }));
    ASSERT_TRUE(app->waitForStill());
    ASSERT_TRUE(app->click(width - 30, 42));
    // The settings close and the main screen rebuilds itself in Russian: the
    // caption under the page dots ("Now") changes, once the sliding settings
    // have left the lower part of the window (where the clock shows again,
    // its animated icons aside).
    PixelRect caption { width / 3, height - 22, width / 3, 22 };
    PixelRect lower { 0, height * 2 / 3, width, height / 4 };
    bool turned = false;
    auto after = app->waitForScreen(
        [&](const Screenshot& shot) {
            return clockDrawn(shot) && changedFraction(*english, shot, lower) < 0.25
                && changedFraction(*english, shot, caption) > 0.01;
        },
        30, &turned);
    ASSERT_TRUE(after);
    after->save(pngPath("window-russian.png"));
    EXPECT_TRUE(turned) << "see " << pngPath("window-russian.png");
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
    std::string saved = harness.readSettings();
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"(<key>lang</key>\s*<string>ru</string>)"))) << saved;
}

} // namespace
