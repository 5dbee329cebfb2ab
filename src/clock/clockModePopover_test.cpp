// The clock-mode popover: a tap in the middle of the face opens the list of
// modes beside the mode icon, a row sets the mode and closes the list, a
// second tap closes it, and the list offers the amounts only to provider 2.
#include "clock/clockCtrl.h"

#include "clock/ClockTestSupport.h"
#include "clock/clockModeList.h"

#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/views/Touch.h"

#include <filesystem>

namespace {

class ClockModePopoverTest : public ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        zx::Screen::mainScreen().refresh();
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        m_window = zx::Window::create(bounds);
        m_window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
        m_root = zx::View::create(bounds);
        m_window->addSubview(m_root);
        m_window->makeKeyAndVisible();
        m_clock = clockCtrl::create(bounds, std::string("2643743"), std::string("guid-popover"));
        m_root->addSubview(m_clock);
    }
    void TearDown() override
    {
        m_window->setHidden(true);
        m_clock.reset();
        m_root.reset();
        m_window.reset();
        zx::RunLoop::main().reset();
        ClockTest::TearDown();
    }

    void loadProvider(int provider)
    {
        setNow(at(13, 40));
        auto feed = feedFor(hourlyForecast(at(13, 0), 24, provider), at(13, 40).timeIntervalSince1970());
        m_clock->Load(feed.get());
        zx::RunLoop::main().advanceAndRun(0.2);
    }

    clockModeList* list() const
    {
        auto* popover = m_clock->popoverController();
        return popover ? dynamic_cast<clockModeList*>(popover->contentViewController().get()) : nullptr;
    }

    // A tap in the mode area (the circle of the dial's inner radius).
    void tapMiddle()
    {
        auto touch = std::make_shared<zx::Touch>();
        touch->startAt(m_clock->convertPointToView(m_clock->clock()->m_pntCenter(), nullptr));
        touch->setView(m_clock.get());
        touch->setWindow(m_window.get());
        zx::TouchSet touches { touch };
        m_clock->touchesBegan(touches, nullptr);
        m_clock->touchesEnded(touches, nullptr);
    }

    std::shared_ptr<zx::Window> m_window;
    std::shared_ptr<zx::View> m_root;
    std::shared_ptr<clockCtrl> m_clock;
};

TEST_F(ClockModePopoverTest, TapInTheMiddleOpensTheListAndARowSetsTheMode)
{
    loadProvider(2);
    tapMiddle();
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(m_clock->popoverController()->isPopoverVisible());
    EXPECT_EQ(list()->modes(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(list()->currentMode(), 0);

    // The list is drawn beside the mode icon, in front of the face.
    zx::OffscreenHost host;
    zx::RunLoop::main().advanceAndRun(0.5);
    auto image = host.renderFrame();
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "clock-render";
    std::filesystem::create_directories(folder);
    host.writePNG((folder / "clock-mode-popover.png").string());
    zx::Rect shown = list()->view()->convertRectToView(list()->view()->bounds(), nullptr);
    zx::Rect icon = m_clock->modeIcon()->frame();
    EXPECT_LT(shown.maxX(), icon.minX() + 1) << "the arrow points right, at the icon";
    double scale = image->scale();
    zx::Color row = image->pixel(
        int((shown.minX() + 5) * scale), int((shown.minY() + 3 * clockModeList::kRowHeight + 3) * scale));
    EXPECT_NEAR(row.r, 28 / 255.0, 0.05);
    EXPECT_NEAR(row.b, 44 / 255.0, 0.05);

    // The seventh row is the precipitation amounts.
    list()->selectRow(6);
    EXPECT_EQ(m_clock->clock()->getRawMode(), 6);
    EXPECT_EQ(cfgService::sharedCfgService()->getClockMode(), 6);
    EXPECT_EQ(m_clock->popoverController(), nullptr);
    zx::RunLoop::main().advanceAndRun(0.5);
}

TEST_F(ClockModePopoverTest, ASecondTapClosesTheListAndProviderOneHasNoAmounts)
{
    loadProvider(1);
    tapMiddle();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->modes(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 7, 8 }));
    tapMiddle();
    EXPECT_EQ(m_clock->popoverController(), nullptr);
    EXPECT_EQ(m_clock->clock()->getRawMode(), 0);
    zx::RunLoop::main().advanceAndRun(0.5);

    // A touch outside closes it as well, without choosing anything.
    tapMiddle();
    ASSERT_NE(m_clock->popoverController(), nullptr);
    m_clock->popoverController()->viewWasTouched(*m_clock->popoverController()->backgroundView());
    zx::RunLoop::main().advanceAndRun(0.5);
    EXPECT_EQ(m_clock->popoverController(), nullptr);
    EXPECT_EQ(m_clock->clock()->getRawMode(), 0);
}

} // namespace
