// What's New in a real window under Xvfb, opened from the side menu, while
// our site answers nothing: the "Updating" box spins while the page is asked
// for, goes when the load fails, and the screen says why with a "Try Again"
// button that asks again. The site is a local socket that takes each
// connection and closes it, so the test decides when each attempt fails.

#include "app/AppWindowTestSupport.h"

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zx;

// Named apart: the window tests of this folder are compiled together.
namespace whats_new_window {

namespace {

    // The panel's plain grey, left of the sharing buttons.
    constexpr PixelRect kPanelGrey { 100, 420, 35, 90 };
    // The top strip of the "Updating" box (160 x 80, centred in the 375 x 667 window).
    constexpr PixelRect kBoxTop { 137, 296, 140, 10 };
    // Where the failure's words and button stand.
    constexpr PixelRect kMessageBand { 20, 150, 335, 400 };

    bool boxGrey(const Rgb& c)
    {
        return c.near(Rgb { 102, 102, 102 }, 16);
    }

    bool updatingShown(const Screenshot& s)
    {
        return s.fraction(kBoxTop, boxGrey) > 0.8;
    }

    bool linkBlue(const Rgb& c)
    {
        return c.b > 200 && c.b - c.r > 80 && c.b - c.g > 40;
    }

    bool dark(const Rgb& c)
    {
        return c.brightness() < 150;
    }

    // The box is gone (the words may cross its place) and the band holds dark
    // words and a blue button.
    bool failureShown(const Screenshot& s)
    {
        return s.fraction(kBoxTop, boxGrey) < 0.3 && s.fraction(kMessageBand, linkBlue) > 0.001
            && s.fraction(kMessageBand, dark) > 0.005;
    }

    // The middle of the blue title in the band.
    std::optional<std::pair<int, int>> buttonCentre(const Screenshot& s)
    {
        long sx = 0, sy = 0, n = 0;
        for (int y = kMessageBand.y; y < kMessageBand.y + kMessageBand.height; ++y) {
            for (int x = kMessageBand.x; x < kMessageBand.x + kMessageBand.width; ++x) {
                if (linkBlue(s.pixel(x, y))) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        }
        if (n == 0)
            return std::nullopt;
        return std::make_pair(int(sx / n), int(sy / n));
    }

    class WhatsNewWindow : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ZX_REQUIRE_WINDOW_HARNESS(harness);
            listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ASSERT_GE(listener, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ASSERT_EQ(::listen(listener, 8), 0);
            socklen_t length = sizeof address;
            ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
            int port = ntohs(address.sin_port);

            saveLocations(
                harness, { { "10001", "New York" }, { "100002643743", "London" }, { "100002988507", "Paris" } });
            {
                editSettings(harness, [&](cfgService& cfg) {
                    cfg.setTextSetting(Setting::MakerSite, "https://127.0.0.1:" + std::to_string(port));
                });
            }
            app = harness.launch({});
            ASSERT_TRUE(app->waitForWindow()) << app->output();
            auto started = app->waitForScreen(
                [](const Screenshot& s) {
                    return s.varied({ 20, 130, 335, 335 }) > 0.15;
                },
                30);
            ASSERT_TRUE(started) << app->output();
            ASSERT_EQ(started->width(), 375) << "the places below assume the default phone";
        }

        void TearDown() override
        {
            if (listener >= 0)
                ::close(listener);
        }

        // Takes the next connection to our site and drops it: that attempt fails.
        bool failNextAttempt()
        {
            return waitUntil(
                [&] {
                    int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                    if (connection < 0)
                        return false;
                    ::close(connection);
                    return true;
                },
                20);
        }

        std::optional<Screenshot> expect(const char* name, const std::function<bool(const Screenshot&)>& shows)
        {
            bool shown = false;
            auto shot = app->waitForScreen(shows, 20, &shown);
            if (!shot)
                return std::nullopt;
            std::string file = harness.path(std::string("whatsnew-") + std::to_string(shots++) + ".png");
            shot->save(file);
            EXPECT_TRUE(shown) << name << ": see " << file << "\n" << app->output();
            return shown ? shot : std::nullopt;
        }

        WindowHarness harness;
        std::unique_ptr<AppWindow> app;
        int listener { -1 };
        int shots { 0 };
    };

} // namespace

TEST_F(WhatsNewWindow, AFailedPageSaysWhyAndTryAgainAsksAgain)
{
    ASSERT_TRUE(app->click(352, 646));
    ASSERT_TRUE(expect("the menu opens", [](const Screenshot& s) {
        return s.fraction(kPanelGrey, [](const Rgb& c) { return c.near(Rgb { 64, 64, 64 }, 12); }) > 0.9;
    }));
    ASSERT_TRUE(app->waitForStill({ 95, 0, 280, 667 }));
    ASSERT_TRUE(app->click(190, 356));
    ASSERT_TRUE(expect("the box spins while the page is asked for", updatingShown));
    ASSERT_TRUE(failNextAttempt()) << "the page is asked for";
    auto failed = expect("the failure says why, with a way to try again", failureShown);
    ASSERT_TRUE(failed);
    auto still = app->waitForStill(kMessageBand);
    ASSERT_TRUE(still);
    auto button = buttonCentre(*still);
    ASSERT_TRUE(button);

    ASSERT_TRUE(app->click(button->first, button->second));
    ASSERT_TRUE(expect("Try Again: the box spins again", updatingShown));
    ASSERT_TRUE(failNextAttempt()) << "the page is asked for again";
    EXPECT_TRUE(expect("and the failure is told again", failureShown));
}

} // namespace whats_new_window
