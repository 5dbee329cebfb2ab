// The side menu in a real window under Xvfb: the menu button and a drag from
// the right edge pull it out, deleting the second of three locations keeps
// the shown one on screen, and every button of the sharing row ends in what
// that network can do here: an alert of the stand-in, the mail link and its
// draft file, or the photo network's login screen.

#include "app/AppWindowTestSupport.h"

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace zx;

namespace {

// The panel's plain grey, left of the sharing buttons.
constexpr PixelRect kPanelGrey { 100, 420, 60, 90 };
// The main screen's strip left of the open panel.
constexpr int kPanelLeft = 95;
// The panel, without the clock beside it (which never stands still).
constexpr PixelRect kPanel { kPanelLeft, 0, 375 - kPanelLeft, 667 };

bool panelGrey(const Rgb& c)
{
    return c.near(Rgb { 64, 64, 64 }, 12);
}

bool panelOpen(const Screenshot& s)
{
    return s.fraction(kPanelGrey, panelGrey) > 0.9;
}

bool panelClosed(const Screenshot& s)
{
    return s.fraction(kPanelGrey, panelGrey) < 0.3;
}

bool bright(const Rgb& c)
{
    return c.brightness() > 200;
}

// An alert: a light box across the middle of the window, seen in two columns
// of its margins beside the text.
bool alertShown(const Screenshot& s)
{
    int top = s.height() / 2 - 40;
    return s.fraction({ 56, top, 6, 80 }, bright) > 0.95 && s.fraction({ s.width() - 62, top, 6, 80 }, bright) > 0.95;
}

// The centre of the alert's one button, the last 44 points of its box.
std::optional<std::pair<int, int>> alertButton(const Screenshot& s)
{
    for (int y = s.height() / 2; y < s.height(); ++y) {
        if (!bright(s.pixel(60, y)))
            return std::make_pair(s.width() / 2, y - 22);
    }
    return std::nullopt;
}

std::vector<std::string> filesIn(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        auto name = entry.path().filename().string();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class SideMenuWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZX_REQUIRE_WINDOW_HARNESS(harness);
        saveLocations(harness, { { "10001", "New York" }, { "100002643743", "London" }, { "100002988507", "Paris" } });
        // Links the program hands to the desktop are written down instead of opened.
        std::string bin = harness.path("bin");
        std::filesystem::create_directories(bin);
        opened = harness.path("opened.txt");
        {
            std::ofstream script(bin + "/xdg-open");
            script << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened << "'\n";
        }
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        LaunchOptions options;
        options.environment.push_back({ "PATH", bin + ":" + (path ? path : "/usr/bin:/bin") });
        app = harness.launch(options);
        ASSERT_TRUE(app->waitForWindow()) << app->output();
        auto started = app->waitForScreen(
            [](const Screenshot& s) {
                return s.varied({ 20, 130, 335, 335 }) > 0.15;
            },
            30);
        ASSERT_TRUE(started) << app->output();
        ASSERT_EQ(started->width(), 375) << "the places below assume the default phone";
    }

    std::optional<Screenshot> expect(const char* name, const std::function<bool(const Screenshot&)>& shows)
    {
        bool shown = false;
        auto shot = app->waitForScreen(shows, 20, &shown);
        if (!shot)
            return std::nullopt;
        std::string file = harness.path(std::string("menu-") + std::to_string(shots++) + ".png");
        shot->save(file);
        EXPECT_TRUE(shown) << name << ": see " << file << "\n" << app->output();
        return shown ? shot : std::nullopt;
    }

    void openWithButton()
    {
        ASSERT_TRUE(app->click(352, 646));
        ASSERT_TRUE(expect("the menu button opens the panel", panelOpen));
        ASSERT_TRUE(app->waitForStill(kPanel));
    }

    // Presses a button of the sharing row and closes the alert it brings.
    void shareExpectingAlert(const char* name, int x, int y)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(app->click(x, y));
        auto shot = expect(name, alertShown);
        ASSERT_TRUE(shot);
        auto still = app->waitForStill(kPanel);
        ASSERT_TRUE(still);
        auto button = alertButton(*still);
        ASSERT_TRUE(button);
        ASSERT_TRUE(app->click(button->first, button->second));
        ASSERT_TRUE(expect("the alert closes", [](const Screenshot& s) { return !alertShown(s) && panelOpen(s); }));
    }

    WindowHarness harness;
    std::unique_ptr<AppWindow> app;
    std::string opened;
    int shots { 0 };
};

} // namespace

TEST_F(SideMenuWindow, TheMenuButtonAndADragFromTheRightEdgePullThePanelOut)
{
    openWithButton();
    // A tap on the strip of the main screen still in view slides it back.
    ASSERT_TRUE(app->click(kPanelLeft / 2, 300));
    ASSERT_TRUE(expect("a tap beside the panel closes it", panelClosed));
    ASSERT_TRUE(app->waitForStill(kPanel));
    ASSERT_TRUE(app->drag(372, 300, 120, 300, 12));
    ASSERT_TRUE(expect("a drag from the right edge opens the panel", panelOpen));
}

TEST_F(SideMenuWindow, DeletingTheSecondOfThreeKeepsTheShownLocation)
{
    auto before = app->waitForStill({ 40, 20, 200, 36 });
    ASSERT_TRUE(before);
    openWithButton();
    // Minus: edit mode; the row's delete control; the confirmation button.
    ASSERT_TRUE(app->click(354, 34));
    auto editing = app->waitForStill(kPanel);
    ASSERT_TRUE(editing);
    editing->save(harness.path("editing.png"));
    ASSERT_TRUE(app->click(kPanelLeft + 19, 128));
    auto confirming = app->waitForStill(kPanel);
    ASSERT_TRUE(confirming);
    confirming->save(harness.path("confirming.png"));
    ASSERT_TRUE(app->click(345, 128));
    EXPECT_TRUE(waitUntil([&] { return harness.readSettings().find("London") == std::string::npos; }, 20))
        << harness.readSettings();
    auto settings = harness.readSettings();
    EXPECT_NE(settings.find("New York"), std::string::npos);
    EXPECT_NE(settings.find("Paris"), std::string::npos);
    ASSERT_TRUE(app->click(354, 34));
    ASSERT_TRUE(app->waitForStill(kPanel));
    ASSERT_TRUE(app->click(kPanelLeft / 2, 300));
    auto after = expect("the panel closes on the same location", panelClosed);
    ASSERT_TRUE(after);
    after = app->waitForStill({ 40, 20, 200, 36 });
    ASSERT_TRUE(after);
    // New York's name in the header is as it was.
    EXPECT_LT(after->changed(*before, { 40, 20, 200, 36 }), 0.05);
}

TEST_F(SideMenuWindow, EveryShareButtonEndsInItsRecordOrAlert)
{
    openWithButton();
    shareExpectingAlert("first network: its login is not available", 185, 445);
    shareExpectingAlert("short messages: no account", 235, 445);
    shareExpectingAlert("second network: its sign-in is not available", 185, 495);
    shareExpectingAlert("third network: not available", 235, 495);

    // Mail: the link goes to the desktop and the draft with the picture is kept.
    ASSERT_TRUE(app->click(285, 495));
    ASSERT_TRUE(waitUntil([&] { return fileText(opened).find("mailto:") != std::string::npos; }, 20)) << app->output();
    EXPECT_NE(fileText(opened).find("mailto:?subject=Weather&body="), std::string::npos) << fileText(opened);
    auto drafts = filesIn(harness.home() + "/Pictures", ".eml");
    ASSERT_EQ(drafts.size(), 1u);
    auto draft = fileText(drafts[0]);
    EXPECT_NE(draft.find("Content-Type: image/png"), std::string::npos);
    EXPECT_NE(draft.find("Content-Type: text/html"), std::string::npos);

    // The photo network: its login screen opens over the panel.
    auto before = app->waitForStill(kPanel);
    ASSERT_TRUE(before);
    ASSERT_TRUE(app->click(285, 445));
    ASSERT_TRUE(expect("the photo network's login opens", [&](const Screenshot& s) {
        return s.changed(*before, { 0, 100, 375, 300 }) > 0.1;
    }));
}
