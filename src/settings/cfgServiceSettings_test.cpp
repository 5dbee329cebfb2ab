/*
 * Checks the settings store's typed accessors against the texts they keep: what a getter makes of
 * a stored text, and what text a setter leaves behind. One table of integer and token settings
 * drives a single loop, while settings with rules of their own, such as the language, the
 * magnitudes and the status bar, get separate tests. The tests on the cfgServiceSettings fixture
 * work on the store in m_store, and the cfgServiceClassOperations tests call static functions and
 * need no store. Device facts, bundle information, locale and resource folder are replaced through
 * scope objects that last for a block or a loop turn. The widget type is set through a static call
 * instead, so it stays in force until it is set again.
 */
#include "settings/SettingsTestSupport.h"

#include "settings/ewtWidgetType.h"

#include "platform/base/DeviceProfile.h"
#include "platform/base/Locale.h"
#include "platform/runtime/AppContext.h"

#include <cmath>
#include <functional>

namespace {

using Getter = std::function<int(cfgService&)>;
using Setter = std::function<void(cfgService&, int)>;

// One integer or token setting: its row (key and default), what stored texts
// read as, and what codes its setter writes (an empty text: the key is left
// removed; the marker "=" : the stored text is left unchanged).
struct IntSetting {
    // Used just as the trace label, so a failure inside the shared loop tells which row it came
    // from.
    const char* name;
    Setting setting;
    Getter get;
    Setter set;
    // Stored text and the code the getter must give for it, including texts that are no token of
    // the setting. An empty list also turns on the round trip with 42 at the end of the loop.
    std::vector<std::pair<std::string, int>> reads;
    // Code passed to the setter and the text expected under the key afterwards. An empty list
    // skips this part, leaving the default, the reads and perhaps the round trip.
    std::vector<std::pair<int, std::string>> writes;

    std::string key() const { return SettingsTable::key(setting); }
    // The expected default comes from the settings table itself, so the test ties the getter to
    // its row and does not repeat the number here.
    int fallback() const { return SettingsTable::row(setting).intDefault; }
};

// The cast lets getters with different integer-like return types share the one Getter signature.
// The lambda captures nothing and receives the store as an argument, so the table can be built
// without a store.
#define GET(fn) [](cfgService& s) { return static_cast<int>(s.fn()); }
// The code reaches the setter as a plain int, so a setter listed in the table must accept an int
// without a cast.
#define SET(fn) [](cfgService& s, int v) { s.fn(v); }

// Builds the table afresh for each call. A row for a new setting needs at least one entry in its
// reads when the getter does not hand back the stored number: the timeline hours read "7" as 1, so
// the round trip with 42 could not be expected to hold there.
std::vector<IntSetting> intSettings()
{
    // Tokens are matched by exact case: "metric" reads as 1 but "Metric" as 0. Reading and writing
    // need not mirror each other either: for the update interval "10m" and "15m" both read as 2,
    // while writing 2 gives "15m".
    return {
        { "size", Setting::SizeUnits, GET(getSizeUnits), SET(setSizeUnits),
            { { "metric", 1 }, { "imper", 2 }, { "Metric", 0 } }, { { 2, "imper" }, { 3, "" } } },
        { "pressure level", Setting::PressureLocation, GET(getPressureLocation), SET(setPressureLocation),
            { { "LOC", 2 } }, { { 2, "LOC" }, { 0, "" } } },
        { "iconset", Setting::Iconset, GET(getIconset), SET(setIconset), { { "std", 1 }, { "sym", 2 }, { "Std", 3 } },
            { { 1, "std" }, { 4, "=" } } },
        { "update", Setting::Update, GET(getUpdate), SET(setUpdate),
            { { "start", 0 }, { "Manually", 1 }, { "15m", 2 }, { "3m", 9 }, { "24h", 8 }, { "10m", 2 } },
            { { 9, "3m" }, { 2, "15m" }, { 10, "" } } },
        { "gui mode", Setting::GUIMode, GET(getGUIMode), SET(setGUIMode),
            { { "clocks", 0 }, { "radar", 3 }, { "365", 4 }, { "hail", 5 }, { "tide", 6 }, { "buoy", 7 } },
            { { 7, "buoy" }, { 4, "=" }, { 5, "=" }, { 6, "=" } } },
        { "detail", Setting::Detail, GET(getDetail), SET(setDetail), { { "bigicon", 0 }, { "alert", 2 } },
            { { 0, "bigicon" }, { 3, "" } } },
        { "trend", Setting::Trend, GET(getTrend), SET(setTrend), { { "pressure", 0 }, { "temp", 1 }, { "xyz", 1 } },
            { { 0, "pressure" }, { 1, "temp" }, { 2, "" } } },
        { "humidity", Setting::HumidityOption, GET(getHumidityOption), SET(setHumidityOption), { { "dew", 1 } },
            { { 1, "dew" }, { 2, "=" } } },
        { "selection", Setting::SelectionOption, GET(getSelectionOption), SET(setSelectionOption), { { "tod", 1 } },
            { { 1, "tod" }, { 2, "=" } } },
        { "city position", Setting::CityPosition, GET(getCityPosition), SET(setCityPosition),
            { { "3", 3 }, { "x", 0 } }, { { 5, "5" } } },
        { "status bar", Setting::StatusBarStyle, GET(getStatusBarStyle), SET(setStatusBarStyle), { { "1", 1 } },
            { { 2, "2" } } },
        { "hours in timeline", Setting::HoursInTimeline, GET(getHoursInTimeline), SET(setHoursInTimeline),
            { { "7", 1 }, { "0", 0 } }, { { 7, "7" } } },
        { "clock mode", Setting::ClockMode, GET(getClockMode), SET(setClockMode),
            { { "unk", -1 }, { "wc", 1 }, { "ppcpamount", 6 }, { "dewp", 8 }, { "Temp", 0 } },
            { { -1, "unk" }, { 8, "dewp" }, { 9, "=" } } },
        { "second clock mode", Setting::ClockMode2, GET(get2ClockMode), SET(set2ClockMode), { { "uv", 3 } },
            { { -1, "unk" } } },
        { "widget clock mode", Setting::ClockModeWidget, GET(getClockModeWidget), SET(setClockModeWidget),
            { { "geo", 5 } }, { { 7, "hum" } } },
        { "second widget clock mode", Setting::ClockMode2Widget, GET(get2ClockModeWidget), SET(set2ClockModeWidget),
            { { "wind", 4 } }, { { 2, "ppcp" } } },
        { "clock sleep", Setting::ClockPreventSleep, GET(getClockPreventSleep), SET(setClockPreventSleep), {},
            { { 1, "1" } } },
        { "time format", Setting::ClockTimeFormat, GET(getClockTimeFormat), SET(setClockTimeFormat),
            { { "ect12", 1 }, { "ect24", 2 }, { "24", 0 } }, { { 2, "ect24" }, { 3, "=" } } },
        { "quake order", Setting::EQSortMode, GET(getEQSortMode), SET(setEQSortMode),
            { { "mag", 1 }, { "dst", 2 }, { "name", 3 }, { "Mag", 0 } }, { { 3, "name" }, { 4, "=" } } },
        { "quake map", Setting::EQMap, GET(getEQMap), SET(setEQMap), {}, { { 1, "1" } } },
        { "radar hours", Setting::RadarHours, GET(getRadarHours), SET(setRadarHours), {}, { { 2, "2" } } },
        { "radar interframe", Setting::RadarInterframe, GET(getRadarInterframe), SET(setRadarInterframe), {}, {} },
        { "radar fps", Setting::RadarFps, GET(getRadarFPS), SET(setRadarFPS), {}, {} },
        { "satellite hours", Setting::GoesHours, GET(getGoesHours), SET(setGoesHours), {}, {} },
        { "satellite interframe", Setting::GoesInterframe, GET(getGoesInterframe), SET(setGoesInterframe), {}, {} },
        { "satellite fps", Setting::GoesFps, GET(getGoesFPS), SET(setGoesFPS), {}, {} },
        { "map fps", Setting::MapFps, GET(getMapFPS), SET(setMapFPS), {}, {} },
        { "radar transparency", Setting::RadarTransparency, GET(getRadarTransparency), SET(setRadarTransparency), {},
            {} },
        { "satellite transparency", Setting::GoesTransparency, GET(getGoesTransparency), SET(setGoesTransparency), {},
            {} },
        { "alert transparency", Setting::AlertTransparency, GET(getAlertTransparency), SET(setAlertTransparency), {},
            {} },
        { "radar prediction", Setting::RadarPrediction, GET(getRadarPrediction), SET(setRadarPrediction), {}, {} },
        { "radar map", Setting::RadarMap, GET(getRadarMap), SET(setRadarMap), {}, { { 2, "2" } } },
        { "frame options", Setting::MapFrameOptions, GET(getMapFrameOptions), SET(setMapFrameOptions), {}, {} },
        { "radar time options", Setting::RadarTimeOptions, GET(getRadarTimeOptions), SET(setRadarTimeOptions), {}, {} },
        { "map detail", Setting::MapDetailLevel, GET(getMapDetailLevel), SET(setMapDetailLevel), {}, {} },
        { "wave detail", Setting::WaveDetailLevel, GET(getWaveDetailLevel), SET(setWaveDetailLevel), {}, {} },
        { "tide detail", Setting::TideDetailLevel, GET(getTideDetailLevel), SET(setTideDetailLevel), {}, {} },
        { "air detail", Setting::AirDetailLevel, GET(getAirDetailLevel), SET(setAirDetailLevel), {}, {} },
        { "forecast mode", Setting::WXForecastMode, GET(getWXForecastMode), SET(setWXForecastMode), {}, {} },
        { "alert map options", Setting::AlertMapOptions, GET(getAlertMapOptions), SET(setAlertMapOptions), {}, {} },
        { "map layers", Setting::AlertAppFeatures, GET(getAlertAppFeaturs), SET(setAlertAppFeatures), {},
            { { 33, "33" } } },
        { "weather map mode", Setting::WeatherMapMode, GET(getWeatherMapMode), SET(setWeatherMapMode), { { "wx", 1 } },
            { { 1, "wx" }, { 2, "=" } } },
        { "map labels", Setting::MapLabels, GET(getMapLabels), SET(setMapLabels),
            { { "timename", 1 }, { "wxonly", 2 }, { "time", 3 }, { "name", 4 }, { "pin", 5 } },
            { { 5, "pin" }, { 0, "=" } } },
        { "push value", Setting::PushValueType, GET(getPushValueType), SET(setPushValueType),
            { { "feels", 2 }, { "Feels", 1 } }, { { 2, "feels" }, { 0, "temp" }, { 7, "temp" } } },
        { "push negative", Setting::PushNegative, GET(getPushNegative), SET(setPushNegative), {}, {} },
        { "negative alert", Setting::PushNegativeAlert, GET(getPushNegativeAlert), SET(setPushNegativeAlert), {}, {} },
        { "negative alert sound", Setting::PushNegativeAlertSound, GET(getPushNegativeAlertSound),
            SET(setPushNegativeAlertSound), {}, {} },
        { "negative format 2", Setting::PushNegativeFormat2, GET(getPushNegativeFormat2), SET(setPushNegativeFormat2),
            {}, {} },
        { "every change", Setting::PushEveryChange, GET(getPushEveryChange), SET(setPushEveryChange), {}, {} },
        { "every change sound", Setting::PushEveryChangeSound, GET(getPushEveryChangeSound),
            SET(setPushEveryChangeSound), {}, {} },
        { "every change sound type", Setting::PushEveryChangeSoundType, GET(getPushEveryChangeSoundType),
            SET(setPushEveryChangeSoundType), {}, {} },
        { "alert sound", Setting::PushAlertSound, GET(getPushAlertSound), SET(setPushAlertSound), {}, {} },
        { "alert sound type", Setting::PushAlertSoundType, GET(getPushAlertSoundType), SET(setPushAlertSoundType), {},
            {} },
        { "pressure notification", Setting::PressureNotificationType, GET(getPressureNotificationType),
            SET(setPressureNotificationType), {}, {} },
        { "pressure sound", Setting::PressureAlertSoundType, GET(getPressureAlertSoundType),
            SET(setPressureAlertSoundType), {}, { { -1, "-1" } } },
        { "satellite colour", Setting::GoesColor, GET(getGoesColor), SET(setGoesColor), {}, {} },
        { "graph options", Setting::CCGraphOptions, GET(getCCGraphOptions), SET(setCCGraphOptions), {}, {} },
        { "radar settings page", Setting::RadarSettingsSelection, GET(getRadarSettingsSelection),
            SET(setRadarSettingsSelection), {}, {} },
        { "sea filter", Setting::SSTFilter, GET(getSSTFilter), SET(setSSTFilter), {}, {} },
        { "right panel", Setting::RightPanelCollapsed, GET(getIsRightPanelCollapsed), SET(setIsRightPanelCollapsed),
            { { "0", 0 }, { "5", 1 } }, { { 0, "0" }, { 1, "1" } } },
        { "weather map time", Setting::WXMapTimeMode, GET(getWXMapTimeMode), SET(setWXMapTimeMode), {}, {} },
        { "weather map data", Setting::WXMapDataMode, GET(getWXMapDataMode), SET(setWXMapDataMode), {}, {} },
        { "hourly amount", Setting::WXMapHourlyAmount, GET(getWXMapHourlyAmount), SET(setWXMapHourlyAmount), {}, {} },
        { "hourly step", Setting::WXMapHourlyStep, GET(getWXMapHourlyStep), SET(setWXMapHourlyStep), {}, {} },
        { "days amount", Setting::WXMapDaysAmount, GET(getWXMapDaysAmount), SET(setWXMapDaysAmount), {}, {} },
        { "days step", Setting::WXMapDaysStep, GET(getWXMapDaysStep), SET(setWXMapDaysStep), {}, {} },
        { "widget clock scale", Setting::WidgetClockScale, GET(getWidgetClockScale), SET(setWidgetClockScale), {}, {} },
        { "events tab", Setting::AlertSelectionMode, GET(getAlertSelectionMode), SET(setAlertSelectionMode), {}, {} },
        { "animations", Setting::AnimationMode, GET(getAnimationMode), SET(setAnimationMode), {}, {} },
        { "ad counter", Setting::AdCounter, GET(getAdCounter), SET(setAdCounter), {}, {} },
        { "tide tab", Setting::TideGUIMode, GET(getTideGUIMode), SET(setTideGUIMode), {}, {} },
        { "tide options", Setting::TideDisableOptions, GET(getTideDisableOptions), SET(setTideDisableOptions), {}, {} },
        { "alert delivery", Setting::AlertDeliveryTime, GET(getAlertDeliveryTime), SET(setAlertDeliveryTime), {},
            { { -9999, "-9999" } } },
        { "pressure hours", Setting::PressureAlertHours, GET(getPressureAlertHours), SET(setPressureAlertHours), {},
            {} },
        { "watch page", Setting::WatchKitPage, GET(getWatchKitPage), SET(setWatchKitPage), {}, {} },
    };
}

// Adds nothing to its base and exists to give these tests a suite name; m_store and m_translator
// are inherited.
class cfgServiceSettings : public LoadedStoreTest { };

// Takes each table row through the default, the reads, the writes and, for rows without reads, a
// number round trip. All rows share one store, so each part first puts the key into a known state.
TEST_F(cfgServiceSettings, EveryIntegerAndTokenSettingHasItsKeyDefaultAndTokens)
{
    for (const IntSetting& setting : intSettings()) {
        SCOPED_TRACE(setting.name);
        // With the key gone the getter has nothing stored to read, so what it returns is the
        // default.
        m_store->removeValueForKey(setting.key());
        EXPECT_EQ(setting.get(*m_store), setting.fallback());
        for (const auto& [text, code] : setting.reads) {
            // The text goes in under the raw key, past the setter, so the getter is tested on
            // texts that the setter would not write, such as "Metric".
            m_store->setTextForKey(setting.key(), text);
            EXPECT_EQ(setting.get(*m_store), code) << "stored " << text;
        }
        // No row expects this text from a setter, so finding it afterwards proves that the setter
        // left the key alone.
        const std::string before = "before";
        for (const auto& [code, text] : setting.writes) {
            // Restored ahead of each code; otherwise the text written for the previous code could
            // pass for an unchanged one. For the update interval, code 10 must turn "before" into
            // no value, while for the icon set code 4 must leave "before" standing.
            m_store->setTextForKey(setting.key(), before);
            setting.set(*m_store, code);
            auto stored = m_store->textForKey(setting.key());
            // The marker has to be tested first, since it is not an empty text and would otherwise
            // be compared as the literal text "=".
            if (text == "=")
                EXPECT_EQ(stored, before) << "code " << code;
            else if (text.empty())
                EXPECT_EQ(stored, std::nullopt) << "code " << code;
            else
                EXPECT_EQ(stored, text) << "code " << code;
        }
        // A plain number round trip for the numeric settings.
        if (setting.reads.empty()) {
            // The setter must write plain decimal digits, and the getter must return the number
            // without limiting or translating it.
            setting.set(*m_store, 42);
            EXPECT_EQ(m_store->textForKey(setting.key()), "42");
            EXPECT_EQ(setting.get(*m_store), 42);
        }
    }
}

// Covers optional texts, where no value and an empty text are different states, and the display
// name made from the language code.
TEST_F(cfgServiceSettings, TextSettings)
{
    // An unset language has no code but still has a text to show, so the two getters answer
    // differently here.
    EXPECT_EQ(m_store->getLanguage(), std::nullopt);
    EXPECT_EQ(m_store->getLanguageText(), "(Auto)");
    m_store->setLanguage(std::string("ru"));
    // Changing the language must reset the translator, and exactly once for one call.
    EXPECT_EQ(m_translator->resets, 1);
    EXPECT_EQ(m_store->getLanguage(), "ru");
    {
        // The locale is replaced up to the end of the block. The stored code stays "ru" and only
        // the name made from it changes, "Russian" here and "Russisch" in the next block.
        zx::ScopedLocale english("en_US");
        EXPECT_EQ(m_store->getLanguageText(), "Russian") << "named as the computer's locale names it";
    }
    {
        zx::ScopedLocale german("de_DE");
        EXPECT_EQ(m_store->getLanguageText(), "Russisch");
    }
    // Passing no value goes back to the automatic choice, which shows that the earlier code is not
    // kept.
    m_store->setLanguage(std::nullopt);
    EXPECT_EQ(m_store->getLanguageText(), "(Auto)");

    m_store->setProxyPassword(std::string(""));
    EXPECT_EQ(m_store->getProxyPassword(), ""); // an empty text is stored as such
    m_store->setProxyPassword(std::nullopt);
    EXPECT_EQ(m_store->getProxyPassword(), std::nullopt);
    m_store->setProxyUsername(std::string("bob"));
    EXPECT_EQ(m_store->getProxyUsername(), "bob");
}

// Covers the numbers that are stored in another form than they are read, and the flags that
// several settings combine into.
TEST_F(cfgServiceSettings, EarthquakeFilters)
{
    // The map magnitude has no value of its own yet and follows the general one: it reads 2.1
    // first and 3.0 after setMagnitude(3.0). Once setMagnitudeMap has been called, its own value
    // counts.
    EXPECT_DOUBLE_EQ(m_store->getMagnitude(), 2.1);
    EXPECT_DOUBLE_EQ(m_store->getMagnitudeMap(), 2.1);
    m_store->setMagnitude(3.0);
    EXPECT_DOUBLE_EQ(m_store->getMagnitudeMap(), 3.0);
    // Magnitudes are kept as whole tenths, cut and not rounded: 4.57 becomes 45.7 tenths, is
    // stored as "45" and reads back as 4.5.
    m_store->setMagnitude(4.57);
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::MagnitudeTenths)), "45");
    EXPECT_DOUBLE_EQ(m_store->getMagnitude(), 4.5);
    m_store->setMagnitudeMap(5.0);
    EXPECT_DOUBLE_EQ(m_store->getMagnitudeMap(), 5.0);

    EXPECT_DOUBLE_EQ(m_store->getDistance(), 15000.0);
    // The distance also loses its fraction by cutting, so 1234.9 is stored as 1234 and not 1235.
    m_store->setDistance(1234.9);
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::Distance)), "1234");

    EXPECT_TRUE(m_store->getEQEnabled());
    EXPECT_EQ(m_store->getFeedDisableOptions(), 0);
    // Switching earthquakes off sets bit 1 of the feed options. Tide option 1 then adds 128, which
    // gives the 129 expected below.
    m_store->setEQEnabled(false);
    EXPECT_FALSE(m_store->getEQEnabled());
    EXPECT_EQ(m_store->getFeedDisableOptions(), 1);
    m_store->setTideDisableOptions(1);
    EXPECT_EQ(m_store->getFeedDisableOptions(), 129);
    // Stored directly as text to show that a number other than 1 also counts as enabled.
    m_store->setTextSetting(Setting::EQEnabled, std::string("7"));
    EXPECT_TRUE(m_store->getEQEnabled());
}

TEST_F(cfgServiceSettings, PushTokenAndStatusBar)
{
    m_store->setPushToken(std::string("abc"));
    EXPECT_EQ(m_store->getPushToken(), "abc");
    // Checked through hasSetting, because the setting must be gone and not merely read as empty.
    m_store->setPushToken(std::nullopt);
    EXPECT_FALSE(m_store->hasSetting(Setting::PushToken));

    m_store->setSearchLocationType(2);
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::SearchLocationType)), "2");
    EXPECT_EQ(m_store->getSearchLocationType(), 0);

    struct Case {
        const char* name;
        // In the rows below the first value is true just for the notched phone, the second just
        // for the pad, and the third is 1 in portrait and 3 in landscape.
        cfgService::StatusBarFacts facts;
        // Kept as text because it is stored unparsed, which also allows "-1".
        const char* fullscreen;
        int widgetType;
        bool hidden;
    };
    // The rows come in pairs that differ in one condition. Turning the phone from portrait (1) to
    // landscape (3) hides the bar even with the setting at "0", but the same landscape facts in a
    // widget leave it visible. A notch keeps the bar visible although the setting is "1", and "-1"
    // does not count as switched on.
    const Case cases[] = {
        { "pad with full screen", { false, true, 1 }, "1", 0, true },
        { "phone in landscape", { false, false, 3 }, "0", 0, true },
        { "phone in portrait", { false, false, 1 }, "0", 0, false },
        { "negative setting", { false, false, 1 }, "-1", 0, false },
        { "notched phone", { true, false, 4 }, "1", 0, false },
        { "widget in landscape", { false, false, 3 }, "0", 1, false },
    };
    for (const Case& test : cases) {
        // The hook refers to the current case instead of copying it. That holds because the scope
        // ends with this turn of the loop, before the next case is taken.
        zx::AppContext::Scope probe(zx::AppContext::amended<cfgService::Hooks>(
            [&](cfgService::Hooks& hooks) { hooks.statusBarFacts = [&] { return test.facts; }; }));
        cfgService::setWidgetType(test.widgetType);
        m_store->setTextSetting(Setting::FullScreen, std::string(test.fullscreen));
        EXPECT_EQ(m_store->prefersStatusBarHidden(), test.hidden) << test.name;
    }
    // The last case ran as a widget, for which the bar stayed visible; without this the landscape
    // phone below could not report it hidden.
    cfgService::setWidgetType(ewtApplication);

    // Without a probe the platform's device profile answers.
    using Device = zx::DeviceProfile;
    m_store->setTextSetting(Setting::FullScreen, std::string("0"));
    {
        // With the setting at "0", landscape alone hides the bar on this phone. The pad in the
        // next block is in landscape too and keeps it, so the rule depends on the kind of device.
        zx::ScopedDeviceProfile phone(
            Device(Device::ScreenClass::Phone4_7).withOrientation(Device::Orientation::LandscapeHomeLeft));
        EXPECT_TRUE(m_store->prefersStatusBarHidden());
    }
    {
        zx::ScopedDeviceProfile pad(
            Device(Device::ScreenClass::Pad10_5).withOrientation(Device::Orientation::LandscapeHomeRight));
        EXPECT_FALSE(m_store->prefersStatusBarHidden());
    }
    m_store->setTextSetting(Setting::FullScreen, std::string("1"));
    {
        // The setting now asks for full screen, yet a notched device still shows the bar, in line
        // with the probe case above.
        zx::ScopedDeviceProfile notched(Device(Device::ScreenClass::PhoneXR));
        EXPECT_FALSE(m_store->prefersStatusBarHidden());
    }
    m_store->setPrefersStatusBarHidden(true);
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::FullScreen)), "1");
}

// A small alert-type table: group 3 has members 30, 31 and 32, group 4 only 40.
TEST(cfgServiceClassOperations, WindDirections)
{
    // Clockwise from north, 16 points that stand 22.5 degrees apart.
    const char* texts[]
        = { "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW" };
    for (const char* text : texts) {
        // Goes from text to degrees and back, so the angle given for a point must fall within that
        // point's own sector.
        float degrees = cfgService::getDirectionForWindText(std::string(text));
        EXPECT_EQ(cfgService::getTextForWindDirection(degrees), text);
    }
    // North is given as 360, not 0. The value -10000 lies outside the compass and marks a text
    // that is not recognised: wrong case, empty or absent.
    EXPECT_EQ(cfgService::getDirectionForWindText(std::string("N")), 360.0f);
    EXPECT_EQ(cfgService::getDirectionForWindText(std::string("nne")), -10000.0f);
    EXPECT_EQ(cfgService::getDirectionForWindText(std::string("")), -10000.0f);
    EXPECT_EQ(cfgService::getDirectionForWindText(std::nullopt), -10000.0f);
    // Each sector reaches 11.25 degrees to both sides of its point, and its lower edge belongs to
    // it. NNE is centred on 22.5, so it starts at exactly 11.25 and gives way to NE at 33.75.
    // North wraps round, from 348.75 over 360 and 0 to just below 11.25. South ends at 191.25, so
    // 191 still belongs to it.
    const std::pair<float, const char*> sectors[] = { { 348.75f, "N" }, { 360.0f, "N" }, { 0.0f, "N" },
        { 11.25f, "NNE" }, { 348.74f, "NNW" }, { 33.75f, "NE" }, { 191.0f, "S" } };
    for (auto [degrees, text] : sectors)
        EXPECT_EQ(cfgService::getTextForWindDirection(degrees), text) << degrees;
    // Angles are not wrapped: anything beyond 360 or below 0 has no text, and neither has a value
    // that is not a number.
    EXPECT_EQ(cfgService::getTextForWindDirection(360.01f), std::nullopt);
    EXPECT_EQ(cfgService::getTextForWindDirection(-0.01f), std::nullopt);
    EXPECT_EQ(cfgService::getTextForWindDirection(std::nanf("")), std::nullopt);
}

TEST(cfgServiceClassOperations, TextHelpers)
{
    EXPECT_EQ(cfgService::capitalizedString(std::string("rain")), "Rain");
    EXPECT_EQ(cfgService::capitalizedString(std::string("")), "");
    EXPECT_EQ(cfgService::capitalizedString(std::nullopt), std::nullopt);
    // These first letters take two bytes in UTF-8, so the function has to change a whole
    // character; changing a single byte would not be enough.
    EXPECT_EQ(cfgService::capitalizedString(std::string("éclair")), "Éclair");
    EXPECT_EQ(cfgService::capitalizedString(std::string("дождь")), "Дождь");
    // Just the first letter changes; the rest is not turned to lower case.
    EXPECT_EQ(cfgService::capitalizedString(std::string("rAIN")), "RAIN");

    // The text up to and including "Station " is dropped, wherever that word stands, and a name
    // without it is returned as it is.
    EXPECT_EQ(cfgService::processBuoyFullName(std::string("Station 41001 - East Hatteras")), "41001 - East Hatteras");
    EXPECT_EQ(cfgService::processBuoyFullName(std::string("NOAA Station 46042 Monterey")), "46042 Monterey");
    EXPECT_EQ(cfgService::processBuoyFullName(std::string("Buoy 7")), "Buoy 7");
    EXPECT_EQ(cfgService::processBuoyFullName(std::nullopt), std::nullopt);

    // Sound numbers start at 1, so 1 to 5 are valid, and both 0 and 6 give no value.
    EXPECT_EQ(cfgService::getSoundCount(), 5);
    EXPECT_EQ(cfgService::getSoundByIndex(0), std::nullopt);
    EXPECT_EQ(cfgService::getSoundByIndex(6), std::nullopt);
    EXPECT_EQ(cfgService::getSoundByIndex(5), "file://" ZX_SOURCE_DIR "/assets/sounds/attention5.wav");
    {
        // Points the resource folder at a place that does not exist. Number 1 is within the range,
        // so the missing file is what makes the result empty.
        zx::AppContext::Scope missing(zx::AppContext::amended<cfgService::Hooks>(
            [](cfgService::Hooks& hooks) { hooks.resourceDirectory = ZX_SOURCE_DIR "/no-such-folder"; }));
        EXPECT_EQ(cfgService::getSoundByIndex(1), std::nullopt); // a missing resource
    }

    // A latitude of 90 and a longitude of 180 are each accepted with 0 as the other value, but the
    // two limits together are refused, as are both negative limits together.
    EXPECT_FALSE(cfgService::isCoordinateValid(90, 180));
    EXPECT_FALSE(cfgService::isCoordinateValid(-90, -180));
    EXPECT_FALSE(cfgService::isCoordinateValid(91, 0));
    EXPECT_TRUE(cfgService::isCoordinateValid(90, 0));
    EXPECT_TRUE(cfgService::isCoordinateValid(0, 180));
}

TEST(cfgServiceClassOperations, VersionTexts)
{
    // Puts the given map in place of the bundle information, so the expected versions do not
    // depend on how the test program itself was packaged.
    auto useBundleInfo = [](std::map<std::string, std::string> info) {
        return zx::AppContext::amended<cfgService::Hooks>(
            [&info](cfgService::Hooks& hooks) { hooks.bundleInfo = std::move(info); });
    };
    std::optional<zx::AppContext::Scope> bundle;
    bundle.emplace(useBundleInfo({ { "CFBundleShortVersionString", "2.5" }, { "CFBundleVersion", "2.5" } }));
    // Version and build are equal here and appear once. When they differ, as in the second half,
    // the build follows in brackets: "2.5(250)".
    EXPECT_EQ(cfgService::getAppVersionBuild(), "2.5");
    // The map has no FacebookAppID, so a built-in value answers; the second map shows that an
    // entry takes precedence over it.
    EXPECT_EQ(cfgService::getFacebookAppID(), "764019258836147");
    // Ends the first scope before the second set of hooks is prepared. The argument of emplace is
    // evaluated before the old scope is destroyed, so without this the new hooks would be made
    // while the first ones were still in force.
    bundle.reset();
    bundle.emplace(useBundleInfo(
        { { "CFBundleShortVersionString", "2.5" }, { "CFBundleVersion", "250" }, { "FacebookAppID", "42" } }));
    EXPECT_EQ(cfgService::getAppVersion(), "2.5");
    EXPECT_EQ(cfgService::getAppBuild(), "250");
    EXPECT_EQ(cfgService::getAppVersionBuild(), "2.5(250)");
    EXPECT_EQ(cfgService::getFacebookAppID(), "42");
}

// The widget builds carry the same store; these are the accessors that answer
// differently by build kind.
TEST_F(cfgServiceSettings, BuildKindDifferences)
{
    // These values are stored once, and the loop below changes only the widget type. Whatever
    // differs between the cases therefore comes from the getters, not from the store.
    m_store->setSelectionOption(1);
    m_store->setDetail(2);
    m_store->setAnimationMode(1);
    struct Case {
        int widgetType;
        int selection, detail, animation;
    };
    // Type 0 is the application and reads back what was stored. The three widget types all report
    // selection 0, and type 4 alone also replaces detail 2 by 1 and animation 1 by 0.
    const Case cases[] = { { 0, 1, 2, 1 }, { 1, 0, 2, 1 }, { 2, 0, 2, 1 }, { 4, 0, 1, 0 } };
    for (const Case& test : cases) {
        cfgService::setWidgetType(test.widgetType);
        SCOPED_TRACE(test.widgetType);
        EXPECT_EQ(m_store->getSelectionOption(), test.selection);
        EXPECT_EQ(m_store->getDetail(), test.detail);
        EXPECT_EQ(m_store->getAnimationMode(), test.animation);
        // ewtAnyWidget matches 1, 2 and 4 alike, so it works as a group and not as one type, while
        // ewtNowWidget matches 4 alone.
        EXPECT_EQ(cfgService::isWidgetType(ewtAnyWidget), test.widgetType != 0);
        EXPECT_EQ(cfgService::isWidgetType(ewtNowWidget), test.widgetType == 4);
    }
}

// Flags are set by position and searched for by kind. The positions follow the order of adding: 0,
// 1 and 2.
TEST_F(cfgServiceSettings, LocationFacadeSearches)
{
    m_store->addLocation(sLocation::init("10001", "NY"));
    m_store->addLocation(sLocation::init("UKXX0085", "London"));
    m_store->addLocation(sLocation::init("Current location Intellicast", "Here"));
    // Before any flag is set, a search for an id gives no value and a search for a position gives
    // -1.
    EXPECT_EQ(m_store->getLocationWithBadge(), std::nullopt);
    EXPECT_EQ(m_store->getLocationIndexWithWidget(), -1);
    m_store->setBadgeForLocation(1, true);
    m_store->setWidgetForLocation(2, true);
    m_store->setWatchForLocation(0, true);
    m_store->setPressureAlertForLocation(1, true);
    // The second argument selects one push alert of the location. The search for number 1 finds
    // it, while the search without a number still finds nothing.
    m_store->setPushAlertForLocationEx(2, 1, true);
    EXPECT_EQ(m_store->getLocationWithBadge(), "UKXX0085");
    EXPECT_EQ(m_store->getLocationObjectWithWidget(), m_store->getLocation(2));
    EXPECT_EQ(m_store->getLocationIndexWithWidget(), 2);
    EXPECT_EQ(m_store->getLocationWithWatch(), "10001");
    EXPECT_EQ(m_store->getLocationIndexWithPressureAlert(), 1);
    EXPECT_EQ(m_store->getLocationWithPushAlertEx(1), "Current location Intellicast");
    EXPECT_EQ(m_store->getLocationWithPushAlert(), std::nullopt);
    EXPECT_TRUE(m_store->hasFollowByLocations());

    // The list is read below as stored text, not through the location objects, so it has to be
    // saved first.
    m_store->savePrefsEx(false);
    bool follow = false;
    auto text = m_store->textForKey(SettingsTable::kLocationListKey);
    // A follow-me location is found by the provider's name alone: "Intellicast" matches the id
    // "Current location Intellicast", gives the name "Here" and sets the flag.
    EXPECT_EQ(cfgService::getLocationName(text, std::string("Intellicast"), &follow), "Here");
    EXPECT_TRUE(follow);
    // The flag is still true from the search before, so reading false afterwards proves that an
    // ordinary match clears it.
    EXPECT_EQ(cfgService::getLocationName(text, std::string("UKXX0085"), &follow), "London");
    EXPECT_FALSE(follow);
    EXPECT_EQ(cfgService::getLocationName(text, std::string("nowhere"), &follow), std::nullopt);
}

// Location ids come as letter codes, as numbers and as "Current location" texts, and these class
// functions sort them by the text alone.
TEST(cfgServiceClassOperations, LocationCodes)
{
    EXPECT_TRUE(cfgService::isUS(std::string("USNY0996")));
    // Numeric ids are sorted by range, tested at the edges: 100000 still counts as US and 100001
    // does not; 104046255 does and 104046254 just below it does not.
    EXPECT_TRUE(cfgService::isUS(std::string("100000")));
    EXPECT_FALSE(cfgService::isUS(std::string("100001")));
    EXPECT_FALSE(cfgService::isUS(std::string("104046254")));
    EXPECT_TRUE(cfgService::isUS(std::string("104046255")));
    EXPECT_FALSE(cfgService::isUS(std::string("105881577")));
    EXPECT_FALSE(cfgService::isUS(std::nullopt));
    EXPECT_TRUE(cfgService::isEU(std::string("10001")));
    EXPECT_FALSE(cfgService::isEU(std::nullopt));
    // The words before the provider's name mark such an id, so another provider than in the test
    // above is recognised as well. No value gives false.
    EXPECT_TRUE(cfgService::isFollowByLocation(std::string("Current location Foreca")));
    EXPECT_FALSE(cfgService::isFollowByLocation(std::string("10001")));
    EXPECT_FALSE(cfgService::isFollowByLocation(std::nullopt));
}

} // namespace

#undef GET
#undef SET
