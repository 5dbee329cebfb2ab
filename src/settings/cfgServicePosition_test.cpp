/*
 * Checks how positions and places pass through the settings store: what text a fix becomes, which
 * incomplete ones read as none, and when the follow-me place is renamed or set up. Several tests
 * compare the stored text as well as the value read back, so a change of format fails even if
 * writing and reading still agree. Locale, location services and the alert hook are set by the
 * tests that need them.
 */
#include "settings/SettingsTestSupport.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Locale.h"
#include "platform/location/LocationServices.h"
#include "platform/runtime/AppContext.h"

#include <cmath>

namespace {

using cfgServicePosition = SettingsTest;

TEST_F(cfgServicePosition, APositionIsKeptInMillionths)
{
    auto store = makeStore();
    EXPECT_EQ(store->getLastKnownLocationRetained(), std::nullopt);

    zx::Location fix({ 40.7128, -74.0060 }, 12.0, 5.0, 5.0, 90.0, 3.25, 1700000000.123456);
    store->setLastKnownLocation(fix);
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::LastLatitude)), "40712800");
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::LastLongitude)), "-74006000");
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::LastSpeed)), "3250000");
    // About 1.7e15, far beyond a 32-bit int, hence stored as text rather than through an int
    // setting.
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::LastTime)), "1700000000123456");

    auto back = store->getLastKnownLocationRetained();
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->coordinate().latitude, 40.7128);
    EXPECT_DOUBLE_EQ(back->coordinate().longitude, -74.006);
    EXPECT_DOUBLE_EQ(back->speed(), 3.25);
    // Near 1.7e9 doubles lie about 2.4e-7 apart, so the seconds are compared with a tolerance of
    // one microsecond.
    EXPECT_NEAR(back->timestamp(), 1700000000.123456, 1e-6);
    // Altitude 12, accuracy 5 and course 90 went in, but only position, speed and time are stored.
    EXPECT_EQ(back->altitude(), 0.0);
    EXPECT_EQ(back->horizontalAccuracy(), 0.0);
    EXPECT_EQ(back->course(), 0.0);
}

// 48.1234567 scales to 48123456.7 and is stored as 48123456; its negative gives -48123456, where
// rounding down would give -48123457.
TEST_F(cfgServicePosition, SixDecimalsSurviveAndTheSeventhIsCutTowardZero)
{
    auto store = makeStore();
    struct Row {
        double latitude;
        const char* stored;
    };
    // Values whose product with a million lands a hair below the whole number.
    const Row rows[] = { { 0.000003, "3" }, { 4.35, "4350000" }, { 1.005, "1005000" }, { 48.1234567, "48123456" },
        { -48.1234567, "-48123456" }, { -0.000003, "-3" }, { 89.999999, "89999999" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.latitude);
        store->setLastKnownLocation(zx::Location(row.latitude, 10.0));
        EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::LastLatitude)), row.stored);
    }
}

TEST_F(cfgServicePosition, MissingOrZeroPositionsReadAsNone)
{
    auto store = makeStore();
    store->setLastKnownLocation(zx::Location(0.0, 0.0));
    // The zeros are written; it is the reading that takes the pair 0, 0 for no position.
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::LastLatitude)), "0");
    EXPECT_EQ(store->getLastKnownLocationRetained(), std::nullopt);

    store->setLastKnownLocation(zx::Location(10.0, 20.0));
    // Half a position is none, even though the latitude is still stored.
    store->removeSetting(Setting::LastLongitude);
    EXPECT_EQ(store->getLastKnownLocationRetained(), std::nullopt);

    store->setLastKnownLocation(zx::Location(10.0, 20.0));
    store->setLastKnownLocationRequiresGeocoding(true);
    // Clearing removes the four values of the fix but must leave the geocoding flag, checked last,
    // at 1.
    store->setLastKnownLocation(std::nullopt);
    for (const char* key : { "last_lat", "last_lon", "last_speed", "last_time" })
        EXPECT_FALSE(store->hasValueForKey(key)) << key;
    EXPECT_EQ(store->getLastKnownLocationRequiresGeocoding(), 1);
}

TEST_F(cfgServicePosition, AFixWithoutSpeedAndAPositionWithoutTime)
{
    auto store = makeStore();
    store->setLastKnownLocation(zx::Location({ 1.5, 2.5 }, 0, 0, 0, -1.0, -1.0, 100.0));
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::LastSpeed)), "-1000000");
    EXPECT_DOUBLE_EQ(store->getLastKnownLocationRetained()->speed(), -1.0);
    store->removeSetting(Setting::LastTime);
    store->removeSetting(Setting::LastSpeed);
    // Speed and time are optional: without them the position still reads, with 0 for both.
    auto back = store->getLastKnownLocationRetained();
    EXPECT_EQ(back->timestamp(), 0.0);
    EXPECT_EQ(back->speed(), 0.0);
}

TEST_F(cfgServicePosition, CustomCoordinatesNeedBothValues)
{
    auto store = makeStore();
    auto location = sLocation::init("10001", "New York");
    store->addLocation(location);
    auto none = store->getCustomCoordinates("10001");
    EXPECT_TRUE(std::isinf(none.latitude) && none.latitude > 0);
    EXPECT_TRUE(std::isinf(none.longitude) && none.longitude > 0);
    // The store holds the same object, so the change is seen without adding the place again.
    // Latitude alone still gives an infinite pair.
    location->setM_dCustomLat(40.5);
    EXPECT_TRUE(std::isinf(store->getCustomCoordinates("10001").latitude));
    location->setM_dCustomLon(-73.5);
    auto both = store->getCustomCoordinates(location->m_pGUID());
    EXPECT_EQ(both.latitude, 40.5);
    EXPECT_EQ(both.longitude, -73.5);
    EXPECT_TRUE(std::isinf(store->getCustomCoordinates("99999").latitude));
}

TEST_F(cfgServicePosition, TheFollowMeLocationIsRenamedOnlyAfterTheFirstPlace)
{
    auto store = makeStore();
    store->addLocation(sLocation::init("Current location Foreca", "Munich"));
    store->addLocation(sLocation::init("10001", "New York"));
    // The follow-me place is at index 0 here, so nothing is renamed; moving it to index 1 below
    // makes the same call succeed.
    EXPECT_FALSE(store->resetCurrentLocationName(m_translator.get()));
    EXPECT_EQ(store->getLocation(0)->m_pName(), "Munich");

    store->reorderLocations(0, 1);
    // The prefix proves that the name came through the translator; with nullptr further down the
    // English text is used.
    m_translator->prefix = "de:";
    EXPECT_TRUE(store->resetCurrentLocationName(m_translator.get()));
    EXPECT_EQ(store->getLocation(1)->m_pName(), "de:Current location");
    store->renameLocation(1, std::string("Munich"));
    EXPECT_TRUE(store->resetCurrentLocationName(nullptr));
    EXPECT_EQ(store->getLocation(1)->m_pName(), "Current location");

    auto empty = makeStore();
    EXPECT_FALSE(empty->resetCurrentLocationName(nullptr));
}

TEST_F(cfgServicePosition, GeocodingServiceChoice)
{
    auto store = makeStore();
    EXPECT_EQ(store->getGeoServicesType(), 0);
    EXPECT_FALSE(cfgService::disableAPPLEGEO(store.get()));
    const std::pair<int, bool> rows[] = { { 1, false }, { 2, true }, { 3, true } };
    for (auto [type, disabled] : rows) {
        store->setGeoServicesType(type);
        EXPECT_EQ(store->getGeoServicesType(), type);
        EXPECT_EQ(cfgService::disableAPPLEGEO(store.get()), disabled) << type;
    }
    // The loop ended with type 3, whose stored form is this text. Setting type 0 removes the value
    // instead.
    EXPECT_EQ(store->textForKey(SettingsTable::key(Setting::GeoServicesType)), "pr");
    store->setGeoServicesType(0);
    EXPECT_FALSE(store->hasSetting(Setting::GeoServicesType));
    // A text that matches no type reads as 0, like a missing one.
    store->setTextSetting(Setting::GeoServicesType, std::string("GN"));
    EXPECT_EQ(store->getGeoServicesType(), 0);
    EXPECT_FALSE(cfgService::disableAPPLEGEO(nullptr));
}

TEST_F(cfgServicePosition, LocationServicesRefusalShowsTheAlertOnlyWhenAsked)
{
    std::vector<std::string> shown;
    // The list shown is declared before this scope, so it outlives the hook that refers to it.
    zx::AppContext::Scope presenter(zx::AppContext::amended<cfgService::Hooks>([&](cfgService::Hooks& hooks) {
        hooks.alertPresenter = [&](const std::string& title, const std::string& message, const std::string& button) {
            shown.push_back(title + "|" + message + "|" + button);
        };
    }));
    auto& services = zx::LocationServices::shared();
    // After this reset the services count as refused, so both calls below return false and differ
    // only in the alert.
    services.resetForTesting(nullptr);
    EXPECT_FALSE(cfgService::checkLocationServicesEnabled(false, nullptr));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(cfgService::checkLocationServicesEnabled(true, m_translator.get()));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
        "Location Service Disabled|To re-enable, please go to Settings and turn on Location Service for this app.|OK");
    cfgService::setWidgetType(ewtClockWidget);
    EXPECT_FALSE(cfgService::checkLocationServicesEnabled(true, nullptr));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(cfgServicePosition, FollowMeSetUpByCountry)
{
    {
        // The block ends this locale and store before the German ones are made.
        zx::ScopedLocale us("en_US");
        auto store = makeStore();
        store->setupFollowMeLocation();
        EXPECT_EQ(store->getLocation(0)->m_pCode(), "Current location Intellicast");
        EXPECT_EQ(store->getLocation(0)->m_pName(), "Current location");
        EXPECT_EQ(store->getLastKnownLocationRequiresGeocoding(), 1);
        EXPECT_TRUE(zx::FileUtil::exists(prefsPath()));
    }
    zx::ScopedLocale german("de_DE");
    auto store = makeStore();
    store->setupFollowMeLocation();
    // The new store may already have read the US place saved above, so the place added last is
    // checked.
    EXPECT_EQ(store->getLocation(store->count() - 1)->m_pCode(), "Current location Foreca");
}

} // namespace
