// The side menu in a real window under Xvfb: the menu button and a drag from
// the right edge pull it out, deleting the second of three locations names it
// beside its Delete button and keeps the shown one on screen, and every button
// of the sharing row ends in what it can do here: an alert that the network is
// not available, the mail link and a new draft file for every mail, or the
// picture saved as a PNG.

#include "app/AppWindowTestSupport.h"
#include "app/DataManager.h"

#include "platform/gfx/Image.h"

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace zx;
using namespace app_window_test;

namespace {

// The panel's plain grey, left of the sharing buttons.
constexpr PixelRect kPanelGrey { 100, 420, 35, 90 };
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
        {
            // The photo network's login page lies where nothing answers.
            editSettings(harness, [&](cfgService& cfg) {
                cfg.setTextSetting(Setting::PhotoAuthorizationHost, std::string("https://127.0.0.1:9/"));
            });
        }
        // Links the program hands to the desktop are written down instead of opened.
        std::string bin = harness.path("bin");
        std::filesystem::create_directories(bin);
        opened = harness.path("opened.txt");
        {
            std::ofstream script(bin + "/xdg-open");
            script << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened << "'\n" << openerEnd();
        }
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        beforeLaunch();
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

    virtual void beforeLaunch() { }
    // How the stand-in opener ends once it has written the link down.
    virtual std::string openerEnd() const { return {}; }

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
    // The name of the row about to go stays readable left of its Delete button.
    auto light = [](const Rgb& c) { return c.brightness() > 140; };
    EXPECT_GT(confirming->fraction({ kPanelLeft + 45, 114, 150, 28 }, light), 0.015)
        << "see " << harness.path("confirming.png");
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
    // Three networks above; the second and third networks and mail below.
    shareExpectingAlert("first network: not available", 185, 445);
    shareExpectingAlert("short messages: not available", 235, 445);
    shareExpectingAlert("second network: its sign-in is not available", 185, 495);
    shareExpectingAlert("third network: not available", 235, 495);

    // Mail: the link goes to the desktop, and each mail leaves its own draft
    // with the picture, named with its extension.
    std::string pictures = harness.home() + "/Pictures";
    for (size_t mails = 1; mails <= 2; ++mails) {
        // A point apart from the last click's: a move to where the pointer is never ends.
        ASSERT_TRUE(app->click(283 + 2 * int(mails), 495));
        ASSERT_TRUE(waitUntil([&] { return filesIn(pictures, ".eml").size() == mails; }, 20)) << mails << " mails\n"
                                                                                              << app->output();
    }
    EXPECT_NE(fileText(opened).find("mailto:?subject=Weather&body="), std::string::npos) << fileText(opened);
    for (const auto& file : filesIn(pictures, ".eml")) {
        auto draft = fileText(file);
        EXPECT_NE(draft.find("Content-Type: image/png"), std::string::npos) << file;
        EXPECT_NE(draft.find("filename=\"Zephyrix HD for iPhone and iPad.png\""), std::string::npos) << file;
        EXPECT_NE(draft.find("Content-Type: text/html"), std::string::npos) << file;
    }

    // The photo network last: its login page cannot come, and the network
    // failure is told over its empty page.
    ASSERT_TRUE(app->click(285, 445));
    ASSERT_TRUE(expect("photo network: its login page cannot come", alertShown));
}

// A desktop with an opener but nothing for mail links: the opener starts,
// then refuses as xdg-open does.
class SideMenuWindowMailRefused : public SideMenuWindow {
protected:
    std::string openerEnd() const override
    {
        return "echo 'xdg-open: no method available for opening '\"'$1'\" >&2\nexit 3\n";
    }
};

TEST_F(SideMenuWindowMailRefused, ARefusedMailLinkIsToldInAnAlert)
{
    openWithButton();
    ASSERT_TRUE(app->click(285, 495));
    ASSERT_TRUE(waitUntil([&] { return fileText(opened).find("mailto:") != std::string::npos; }, 20)) << app->output();
    ASSERT_TRUE(expect("the refused link is told", alertShown));
}

// A program in use: its documents hold many cached files, whose listing makes
// the diagnostic data far longer than a mail link may be.
class SideMenuWindowInUse : public SideMenuWindow {
protected:
    void beforeLaunch() override
    {
        auto documents = std::filesystem::path(harness.settingsPath()).parent_path() / "Feeds";
        std::filesystem::create_directories(documents);
        for (int i = 0; i < 400; ++i)
            std::ofstream(documents / ("forecast-" + std::to_string(i) + ".xml")) << "<forecast/>";
    }
};

TEST_F(SideMenuWindowInUse, ProductDataFromAboutGoesAsAShortenedLinkAndNoFile)
{
    openWithButton();
    ASSERT_TRUE(app->click(170, 308));
    ASSERT_TRUE(expect("About opens", [](const Screenshot& s) {
        return s.fraction({ 20, 20, 335, 44 }, [](const Rgb& c) { return c.near(Rgb { 51, 51, 51 }, 12); }) > 0.5;
    }));
    ASSERT_TRUE(app->waitForStill(10));
    ASSERT_TRUE(app->click(187, 378));
    // The link the desktop takes, and an alert saying it was shortened; no file is written.
    ASSERT_TRUE(expect("the shortened link is said", alertShown));
    ASSERT_TRUE(waitUntil([&] { return fileText(opened).find("mailto:") != std::string::npos; }, 20)) << app->output();
    std::string link = fileText(opened);
    link = link.substr(0, link.find('\n'));
    EXPECT_EQ(link.rfind("mailto:support%40zephyrixclock.example?subject=Zephyrix%20data&body=", 0), 0u) << link;
    EXPECT_LE(link.size(), 8192u);
    EXPECT_GT(link.size(), 8000u);
    EXPECT_TRUE(filesIn(harness.home() + "/Pictures", ".eml").empty());
}
