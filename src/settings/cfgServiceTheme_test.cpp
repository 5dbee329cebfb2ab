/*
 * Checks how a settings store picks its colour scheme, theme and background image from stored
 * choices, the time of day, the screen class and the widget type. The fixture freezes the clock
 * and pins the zone to GMT, so a test moves time by setting the clock and then asks the store
 * again. Slot 2 is the day and slot 4 the night; in night mode the theme in the current slot
 * decides both theme and scheme. The last test instead drives the main run loop to time the scheme
 * broadcast.
 */
#include "settings/SettingsTestSupport.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

namespace {

// 2023-11-14 00:00:00 GMT.
constexpr double kMidnight = 1699920000.0;

// Works in GMT, whatever zone a test sets: at(19, 30, 0) is kMidnight + 70200.
double at(int hour, int minute, int second)
{
    return kMidnight + (hour * 60 + minute) * 60 + second;
}

class cfgServiceTheme : public SettingsTest {
protected:
    void TearDown() override
    {
        // This is a static call on state that no single store owns, so it is cleared after each
        // test to keep one test's device from reaching the next.
        cfgService::resetDeviceCaches();
        SettingsTest::TearDown();
    }

    // Both overrides are fixture members, so they are in place before SetUp runs and last until
    // after TearDown.
    zx::ScopedManualClock m_clock { kMidnight };
    zx::ScopedTimeZone m_zone { zx::TimeZone::gmt() };
};

TEST_F(cfgServiceTheme, NightRangeBoundariesBelongToTheNight)
{
    auto store = makeStore();
    struct Row {
        double begin, end;
        int hour, minute, second;
        int slot;
    };
    // Begin and end are seconds since local midnight: 72000 is 20:00 and 21600 is 06:00, a night
    // that wraps past midnight, while 28800 to 64800 (08:00 to 18:00) does not. Both ends count as
    // night, so 06:00:00 gives slot 4 and 06:00:01 gives slot 2. With begin equal to end, the
    // night is that single second.
    const Row rows[] = {
        { 72000, 21600, 19, 59, 59, 2 },
        { 72000, 21600, 20, 0, 0, 4 },
        { 72000, 21600, 0, 0, 0, 4 },
        { 72000, 21600, 6, 0, 0, 4 },
        { 72000, 21600, 6, 0, 1, 2 },
        { 28800, 64800, 8, 0, 0, 4 },
        { 28800, 64800, 18, 0, 0, 4 },
        { 28800, 64800, 7, 59, 59, 2 },
        { 28800, 64800, 18, 0, 1, 2 },
        { 43200, 43200, 12, 0, 0, 4 },
        { 43200, 43200, 12, 0, 1, 2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.begin << "-" << row.end << " at " << row.hour << ":" << row.minute << ":"
                                        << row.second);
        store->setNightTimeBegin(row.begin);
        store->setNightTimeEnd(row.end);
        m_clock.clock().set(at(row.hour, row.minute, row.second));
        EXPECT_EQ(store->getActiveThemeTime(), row.slot);
    }
}

TEST_F(cfgServiceTheme, NightRangeFollowsTheDevicesZone)
{
    auto store = makeStore();
    // Berlin is one hour ahead of GMT in November. Judged in GMT, 19:30 would fall before the
    // default 20:00 start and give slot 2, so the 4 below proves that the local hour is used.
    zx::ScopedTimeZone berlin { *zx::TimeZone::named("Europe/Berlin") };
    m_clock.clock().set(at(19, 30, 0)); // 20:30 in Berlin
    EXPECT_EQ(store->getActiveThemeTime(), 4);
    // Working out the slot used the default start without storing it.
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::NightTimeBegin)), std::nullopt);
}

TEST_F(cfgServiceTheme, DefaultsAndStoredChoices)
{
    auto store = makeStore();
    EXPECT_EQ(store->getColorScheme(), 0);
    EXPECT_EQ(store->getColorTheme(), 0);
    EXPECT_EQ(store->getNightTimeBegin(), 72000.0);
    EXPECT_EQ(store->getNightTimeEnd(), 21600.0);
    EXPECT_EQ(store->getColorThemeForTime(2), -1);
    EXPECT_EQ(store->getWidgetColorScheme(), 0);

    // While no theme is stored, the theme follows the scheme: 1 gives theme 1, and the unknown
    // scheme 7 gives -1. Once theme 16 is stored it wins, although the scheme is still 7.
    store->setColorScheme(1);
    EXPECT_EQ(store->getColorTheme(), 1);
    store->setColorScheme(7);
    EXPECT_EQ(store->getColorTheme(), -1);
    store->setColorTheme(16);
    EXPECT_EQ(store->getColorTheme(), 16);
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::ColorTheme)), "16");
    store->setNightTimeBegin(1800.5);
    // Reals are stored as text with six decimals.
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::NightTimeBegin)), "1800.500000");
}

TEST_F(cfgServiceTheme, NightModeDerivesSchemeAndThemeFromTheSlots)
{
    auto store = makeStore();
    store->setColorScheme(1);
    store->setColorTheme(1);
    store->setThemeNightMode(1);
    m_clock.clock().set(at(12, 0, 0));
    // Night mode is on but both slots are empty, so theme and scheme fall to 0 instead of the
    // stored 1.
    EXPECT_EQ(store->getColorTheme(), 0);
    EXPECT_EQ(store->getColorScheme(), 0);

    store->setTimeForColorTheme(2, 2);
    store->setTimeForColorTheme(4, 16);
    // Noon reads slot 2, which holds theme 2, and that theme belongs to scheme 1. At 23:00 slot 4
    // answers with theme 16, which belongs to scheme 0.
    EXPECT_EQ(store->getColorScheme(), 1);
    EXPECT_EQ(store->getColorTheme(), 2);
    m_clock.clock().set(at(23, 0, 0));
    EXPECT_EQ(store->getColorScheme(), 0);
    EXPECT_EQ(store->getColorTheme(), 16);
    // The user's own choices stay stored underneath.
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::ColorScheme)), "1");
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::ColorTheme)), "1");

    // Mode 2 ignores the slots, so the stored theme shows again.
    store->setThemeNightMode(2);
    EXPECT_EQ(store->getColorTheme(), 1);
}

TEST_F(cfgServiceTheme, SlotsMoveWithTheMask)
{
    auto store = makeStore();
    store->setColorTheme(8);
    // With no slot filled, the chosen theme reports 1 and other themes report 0.
    EXPECT_EQ(store->getTimeForColorTheme(8), 1);
    EXPECT_EQ(store->getTimeForColorTheme(4), 0);

    // The mask is a sum of slots: 6 is 2 + 4, so theme 4 takes both day and night. Theme 8 then
    // reports 0, because the slots are now in use.
    store->setTimeForColorTheme(6, 4);
    EXPECT_EQ(store->getTimeForColorTheme(4), 6);
    EXPECT_EQ(store->getTimeForColorTheme(8), 0);

    // A new mask replaces the theme's old one rather than adding to it, so the day slot becomes
    // empty and reads -1.
    store->setTimeForColorTheme(4, 4); // out of the day slot
    EXPECT_EQ(store->getColorThemeForTime(2), -1);
    EXPECT_EQ(store->getColorThemeForTime(4), 4);
    EXPECT_EQ(store->getTimeForColorTheme(4), 4);

    store->setTimeForColorTheme(4, 32); // replaces another theme at night
    EXPECT_EQ(store->getColorThemeForTime(4), 32);
    EXPECT_EQ(store->getTimeForColorTheme(4), 0);

    // Mask 0 takes the theme out of its slots. The key for slot 4 is removed, not set to a blank
    // value, and with both slots empty theme 8 reports 1 again.
    store->setTimeForColorTheme(0, 32);
    EXPECT_FALSE(store->hasSetting(Setting::ColorThemeForTime, "4"));
    EXPECT_EQ(store->getTimeForColorTheme(8), 1);
}

TEST_F(cfgServiceTheme, SchemeOfEachTheme)
{
    // Themes are single values, not masks: 3 is not read as 1 + 2 but gives -1, like other unknown
    // numbers.
    const std::pair<int, int> rows[] = { { 0, 0 }, { 1, 1 }, { 2, 1 }, { 4, 0 }, { 8, 0 }, { 16, 0 }, { 32, 0 },
        { 3, -1 }, { 64, -1 }, { -2, -1 }, { -1, -1 } };
    for (auto [theme, scheme] : rows)
        EXPECT_EQ(cfgService::getSchemeForTheme(theme), scheme) << theme;
}

TEST_F(cfgServiceTheme, BackgroundImageNames)
{
    auto store = makeStore();
    struct Row {
        zx::DeviceProfile::ScreenClass screenClass;
        int scheme;
        int theme;
        const char* name;
    };
    using SC = zx::DeviceProfile::ScreenClass;
    // The screen class changes the ending of the name and the theme its middle. Theme 16 gives the
    // same name under both schemes, and the unknown theme 5 gets the same picture as theme 0.
    const Row rows[] = {
        { SC::Phone4_7, 0, 16, "podl_cloud5_667" },
        { SC::Phone4_7, 1, 16, "podl_cloud5_667" },
        { SC::Pad9_7, 1, -1, "podl_white5_768.png" },
        { SC::Pad9_7, 0, 1, "podl_white5_768.png" },
        { SC::PhoneX, 0, 32, "podl_doled5_736" },
        { SC::PhoneXR, 1, 0, "podl_ch5_736" },
        { SC::Phone4, 0, 4, "podl_grey5.png" },
        { SC::Phone3_5, 1, 2, "podl_bubble5.png" },
        { SC::Phone5_5, 0, 5, "podl_ch5_736" },
    };
    for (const Row& row : rows) {
        // The profile lasts for one row while the store serves them all, so the name has to follow
        // the current device.
        zx::ScopedDeviceProfile profile { zx::DeviceProfile(row.screenClass) };
        store->setColorScheme(row.scheme);
        EXPECT_EQ(store->getThemeImage(row.theme), row.name) << row.name;
    }
}

TEST_F(cfgServiceTheme, WidgetsUseTheirOwnColourSwitch)
{
    auto store = makeStore();
    store->setColorScheme(0);
    store->setColorTheme(16);
    cfgService::setWidgetType(ewtClockWidget);
    // The widget's switch runs the other way round from the scheme: 0 gives scheme 1, and 1 gives
    // scheme 0. The application's stored scheme 0 and theme 16 play no part here.
    EXPECT_EQ(store->getColorScheme(), 1);
    EXPECT_EQ(store->getColorTheme(), 1);
    store->setWidgetColorScheme(1);
    EXPECT_EQ(store->getColorScheme(), 0);
}

TEST_F(cfgServiceTheme, TheSchemeBroadcastArrivesOnTheMainLoopAfterItsDelay)
{
    zx::RunLoop::main().reset();
    int received = 0;
    const void* sender = nullptr;
    auto token = zx::NotificationCenter::defaultCenter().addObserver(
        cfgService::kColorSchemeChangedNotification, nullptr, [&](const zx::Notification& notification) {
            ++received;
            sender = notification.object;
            EXPECT_TRUE(zx::RunLoop::isMainThread());
        });
    cfgService::applyColorSchemeForApp();
    // Running the loop without moving its time must deliver nothing; the broadcast is due after
    // one second, reached in two half steps.
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(received, 0);
    zx::RunLoop::main().advanceAndRun(0.5);
    EXPECT_EQ(received, 0);
    zx::RunLoop::main().advanceAndRun(0.5);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(sender, cfgService::classObject());

    // With a delay of 0 it arrives without advancing the time, but still through the loop.
    cfgService::applyColorSchemeForAppEx(0);
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(received, 2);
    // The observer holds references to this test's locals, so it has to go before they do.
    zx::NotificationCenter::defaultCenter().removeObserver(token);
}

} // namespace
