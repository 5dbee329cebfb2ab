// The desktop panel around a widget: its header button shows its whole text,
// and a changed contrast preference of the desktop builds its content anew.
#include "widget/WidgetDesktopHost.h"

#include "settings/ewtWidgetType.h"
#include "widget/WidgetTestSupport.h"

#include "settings/cfgService.h"

#include "feeds/cityCode.h"
#include "forecast/forecastCtrl.h"
#include "screen-parts/ctrlItem.h"
#include "widget/TodayViewController.h"

#include "platform/base/Calendar.h"
#include "platform/base/DeviceProfile.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/HighContrast.h"
#include "platform/services/testing/FakeSettingsPortal.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace {

using WidgetDesktopHostTest = WidgetTest;

TEST_F(WidgetDesktopHostTest, TheHeaderButtonShowsItsWholeTextOnEveryDevice)
{
    cfgService::setWidgetType(ewtDayWidget);
    for (SC screen : { SC::Phone4, SC::Phone4_7, SC::Pad9_7, SC::Pad12_9 }) {
        SCOPED_TRACE(static_cast<int>(screen));
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(screen));
        cfgService::resetDeviceCaches();
        for (int mode : { WidgetExtensionContext::kDisplayModeCompact, WidgetExtensionContext::kDisplayModeExpanded }) {
            WidgetDesktopHost host;
            host.start(mode);
            const zx::Label& chevron = host.chevron();
            zx::Size needed = chevron.sizeThatFits({ 1000, 100 });
            EXPECT_GE(host.chevronFrame().width(), needed.width) << chevron.text();
            EXPECT_LE(host.chevronFrame().maxX(), host.panelSize().width);
        }
    }
}

// The desktop asks for high contrast through the settings portal while the
// panel is shown: from that moment the status line stands plain on the panel
// (not behind its see-through effect) and the strip's weekday dates on the
// light tiles turn from black to dark grey, without a restart.
TEST_F(WidgetDesktopHostTest, AHighContrastTurnedOnWhileShownIsFollowed)
{
    zx::testing::PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    addLocation("2643743", "London");
    cfgService::setWidgetType(ewtDayWidget);
    zx::testing::FakeSettingsPortal portal(
        bus.address(), zx::testing::FakeSettingsPortal::Settings { std::nullopt, false, true });
    zx::HighContrast::reset();
    std::vector<std::weak_ptr<zx::View>> strips;
    {
        WidgetDesktopHost host;
        // The weekday dates the strip shows (the weekend's stay orange).
        auto weekdayColors = [&] {
            std::vector<zx::Color> colors;
            if (!host.widget())
                return colors;
            host.layoutIfNeeded();
            std::vector<zx::View*> open { host.widget()->view() };
            while (!open.empty()) {
                zx::View* view = open.back();
                open.pop_back();
                for (const auto& child : view->subviews())
                    open.push_back(child.get());
                auto* item = dynamic_cast<ctrlItem*>(view);
                if (!item || !item->dateLabel())
                    continue;
                const auto& day = item->m_ewType() == cityCode::kCurrent ? item->m_pCurrentTime() : item->m_pDate();
                int weekday = day ? zx::Calendar::current().components(*day).weekday : 0;
                if (weekday != 1 && weekday != 7)
                    colors.push_back(item->dateLabel()->textColor());
            }
            return colors;
        };
        host.start(WidgetExtensionContext::kDisplayModeExpanded);
        host.widget()->widgetPerformUpdateWithCompletionHandler([](int) {});
        ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return host.loaded() && !weekdayColors().empty(); }, 20));
        EXPECT_TRUE(host.widget()->m_plblVibrantStatus());
        EXPECT_EQ(weekdayColors().front(), zx::Color::black());
        strips.push_back(host.widget()->m_pForecastCtrl()->shared_from_this());

        portal.setHighContrast(true);
        ASSERT_TRUE(zx::RunLoop::main().runUntil(
            [&] { return host.refreshCount() == 1 && host.loaded() && !weekdayColors().empty(); }, 20));
        EXPECT_FALSE(host.widget()->m_plblVibrantStatus());
        EXPECT_NE(host.widget()->m_plblStatus()->superview(), nullptr);
        EXPECT_EQ(weekdayColors().front(), zx::Color::darkGray());
        strips.push_back(host.widget()->m_pForecastCtrl()->shared_from_this());
    }
    // No reload of a dropped strip may outlive the test.
    zx::RunLoop::main().advanceAndRun(TodayViewController::kLayoutCheckDelay + 0.1);
    EXPECT_TRUE(zx::RunLoop::main().runUntil(
        [&] { return std::all_of(strips.begin(), strips.end(), [](const auto& c) { return c.expired(); }); }, 30));
    zx::HighContrast::reset();
}

} // namespace
