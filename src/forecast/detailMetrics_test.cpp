/*
 * Checks the detail area's sizes by switching the simulated device, orientation, settings and
 * program type and asking for the heights again each time. A table covers the screen classes in
 * portrait, and single tests cover landscape, full screen, the widgets and the page types. The
 * header's height is asked for, not written down, because it is not what is tested here. Each
 * expectation depends on the device chosen last.
 */
#include "forecast/detailMetrics.h"

#include "forecast/ForecastTestSupport.h"
#include "forecast/ctrlDetailItem.h"

#include "settings/ewtWidgetType.h"
#include "settings/screen/cfgScreen.h"

#include "platform/ui/Screen.h"
#include "settings/screen/DeviceTestSupport.h"

namespace {

using SC = zx::DeviceProfile::ScreenClass;

class DetailMetricsTest : public ForecastTest {
protected:
    // Hides the global function of the same name, hence the :: in its first call; without it the
    // method would call itself. The turn comes after the screen class, and deviceChanged() after
    // the turn, so that the sizes follow the new orientation.
    void useDevice(SC screen, bool landscape = false)
    {
        ::useDevice(screen);
        if (landscape) {
            zx::DeviceProfile::setCurrentOrientation(zx::DeviceProfile::Orientation::LandscapeHomeRight);
            deviceChanged();
        }
    }
};

// The device page height before the header allowance, and the other sizes,
// for each screen class in portrait.
struct Row {
    SC screen;
    const char* name;
    double icon;
    double twoWay;
    double bar;
    double page;
    // False for the notched phones, whose pages get no allowance for the header.
    bool headerAllowance;
    double trend;
};

// The pads' values are the phone figures doubled: an icon of 94 becomes 188, and page bases of 295
// and 345 become 590 and 690.
const Row kPortrait[] = {
    { SC::Phone3_5, "3.5-inch", 65, 29, 18, 253, true, 100 },
    { SC::Phone4, "4-inch", 94, 29, 18, 334, true, 90 },
    { SC::Phone4_7, "4.7-inch", 94, 29, 20, 390, true, 120 },
    { SC::Phone5_5, "5.5-inch", 119, 37, 20, 436, true, 120 },
    { SC::PhoneX, "X", 94, 29, 20, 515, false, 190 },
    { SC::PhoneXSMax, "XS Max", 145.18, 45.14, 20, 555, false, 146.4 },
    { SC::PhoneXR, "XR", 145.18, 45.14, 20, 555, false, 146.4 },
    { SC::Pad9_7, "9.7-inch pad", 188, 58, 36, 590, true, 200 },
    { SC::Pad10_5, "10.5-inch pad", 188, 58, 36, 690, true, 200 },
    // The 12.9-inch pad is one of the other pads: the 9.7-inch pad's page.
    { SC::Pad12_9, "12.9-inch pad", 188, 58, 36, 590, true, 200 },
};

TEST_F(DetailMetricsTest, EveryDeviceClassHasItsSizesInPortrait)
{
    for (const Row& row : kPortrait) {
        SCOPED_TRACE(row.name);
        useDevice(row.screen);
        EXPECT_DOUBLE_EQ(getDefaultDetailIconHeight(), row.icon);
        EXPECT_DOUBLE_EQ(getDefaultDetail2WayHeight(), row.twoWay);
        EXPECT_DOUBLE_EQ(getDefaultDetailBarHeight(), row.bar);
        double header = row.headerAllowance ? cfgScreen::headerHeight() : 0;
        // No 20 points are added here, so this also requires the status bar to be showing in
        // portrait on each device with a header allowance.
        EXPECT_DOUBLE_EQ(getDefaultDetailHeight(), row.page + header);
        EXPECT_DOUBLE_EQ(getDefaultTrendHeight(), row.trend);
    }
}

TEST_F(DetailMetricsTest, LandscapeUsesTheLowPagesAndTheHiddenStatusBar)
{
    useDevice(SC::PhoneX, true);
    EXPECT_DOUBLE_EQ(getDefaultDetailHeight(), 253) << "no header allowance on a notched phone";
    EXPECT_DOUBLE_EQ(getDefaultDetailIconHeight(), 54);

    useDevice(SC::Phone4, true);
    // The 20 points in the next sum are due only while the status bar is hidden, so the test stops
    // here if it is not.
    ASSERT_TRUE(cfgService::sharedCfgService()->prefersStatusBarHidden());
    EXPECT_DOUBLE_EQ(getDefaultDetailHeight(), 286 + cfgScreen::headerHeight() + 20);

    useDevice(SC::Pad10_5, true);
    // 508 is 254 doubled. There are no 20 points for the status bar, unlike on the phone above.
    EXPECT_DOUBLE_EQ(getDefaultDetailHeight(), 508 + cfgScreen::headerHeight());
    EXPECT_DOUBLE_EQ(getDefaultTrendHeight(), 140);
    EXPECT_DOUBLE_EQ(getDefaultDetailIconHeight(), 108);

    useDevice(SC::Pad12_9, true);
    EXPECT_DOUBLE_EQ(getDefaultDetailHeight(), 448 + cfgScreen::headerHeight()) << "the other pads' page";
    EXPECT_DOUBLE_EQ(getDefaultTrendHeight(), 140);
    EXPECT_DOUBLE_EQ(getDefaultDetailIconHeight(), 108);
}

TEST_F(DetailMetricsTest, TheSmallestPhoneGrowsItsIconWhenTheStatusBarIsHidden)
{
    useDevice(SC::Phone3_5);
    auto cfg = cfgService::sharedCfgService();
    EXPECT_DOUBLE_EQ(getDefaultDetailIconHeight(), 65);
    // Full screen hides the status bar, which adds 10 points to the icon and 20 to the page.
    cfg->setTextSetting(Setting::FullScreen, std::string("1"));
    EXPECT_DOUBLE_EQ(getDefaultDetailIconHeight(), 75);
    EXPECT_DOUBLE_EQ(getDefaultDetailHeight(), 253 + cfgScreen::headerHeight() + 20);
    // Takes the setting out again so that it does not stay behind in the shared store.
    cfg->removeSetting(Setting::FullScreen);
}

TEST_F(DetailMetricsTest, WidgetsDrawLowerTrendGraphs)
{
    const std::pair<SC, double> rows[] = { { SC::Phone5_5, 95 }, { SC::PhoneXR, 95 }, { SC::Phone4_7, 90 },
        { SC::PhoneX, 90 }, { SC::Phone4, 80 }, { SC::Phone3_5, 70 } };
    // Set once ahead of the loop, so the type has to survive each change of device.
    cfgService::setWidgetType(ewtDayWidget);
    for (auto [screen, trend] : rows) {
        useDevice(screen);
        EXPECT_DOUBLE_EQ(getDefaultTrendHeight(), trend);
    }
}

TEST_F(DetailMetricsTest, PageHeightsOfEveryTypeAndAnimationMode)
{
    useDevice(SC::Phone4_7);
    double page = getDefaultDetailHeight();
    // The strip's height is asked for separately because some page types add it to the page
    // height.
    double strip = ctrlItem::stripHeight(false);
    EXPECT_DOUBLE_EQ(ctrlDetailItem::getDefaultHeight(0, 0), page);
    EXPECT_DOUBLE_EQ(ctrlDetailItem::getDefaultHeight(0, 1), page + strip)
        << "the animated icon reaches under the strip";
    // Types 1 and 2 never add the strip and type 3 does so in both animation modes; only type 0
    // depends on the mode.
    for (int a : { 0, 1 }) {
        EXPECT_DOUBLE_EQ(ctrlDetailItem::getDefaultHeight(1, a), page);
        EXPECT_DOUBLE_EQ(ctrlDetailItem::getDefaultHeight(2, a), page);
        EXPECT_DOUBLE_EQ(ctrlDetailItem::getDefaultHeight(3, a), page + strip);
    }
    // The page height read earlier still holds, since getDefaultDetailHeight() does not look at
    // the widget type.
    cfgService::setWidgetType(ewtNowWidget);
    EXPECT_DOUBLE_EQ(ctrlDetailItem::getDefaultHeight(0, 1), 0) << "the now widget has no big-icon page";
    EXPECT_DOUBLE_EQ(ctrlDetailItem::getDefaultHeight(3, 0), page + strip);
}

} // namespace
