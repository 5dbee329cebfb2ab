/*
 * Checks the map settings through a loaded store, and the class-wide conversions through
 * cfgService without one. The store test runs as one sequence in which later expectations build on
 * values written earlier, so its steps cannot be reordered freely. The second test also depends on
 * order, because the connection kind outlives each call.
 */
#include "settings/SettingsTestSupport.h"

#include <tuple>

namespace {

class MapLayerSettingsTest : public LoadedStoreTest { };

TEST_F(MapLayerSettingsTest, RadarAndSatelliteSpansQualityAndLayers)
{
    EXPECT_EQ(m_store->getRadarMinutes(), 60);
    EXPECT_EQ(m_store->getGoesMinutes(), 180);
    // No radar minutes are stored yet, so the value follows the hours, 2 * 60, until 45 is stored
    // and wins.
    m_store->setRadarHours(2);
    EXPECT_EQ(m_store->getRadarMinutes(), 120);
    m_store->setRadarMinutes(45);
    EXPECT_EQ(m_store->getRadarMinutes(), 45);

    // Kind 3 has no quality row: the write is dropped and neither row appears.
    m_store->setRadarQuality(50, 3);
    EXPECT_EQ(m_store->getRadarQuality(3), 0);
    EXPECT_FALSE(m_store->hasSetting(Setting::RadarQualityCellular) || m_store->hasSetting(Setting::RadarQualityWiFi));
    m_store->setRadarQuality(50, 1);
    m_store->setGoesQuality(75, 2);
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::RadarQualityCellular)), "50");
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::GoesQualityWiFi)), "75");
    EXPECT_EQ(m_store->getGoesQuality(2), 75);
    EXPECT_EQ(m_store->getGoesQuality(1), 0);

    EXPECT_FALSE(m_store->isAlertAppFeatursPresent());
    // A stored 0 counts as present although it matches no mask.
    m_store->setAlertAppFeatures(0);
    EXPECT_TRUE(m_store->isAlertAppFeatursPresent());
    for (int mask : { 1, 2, 4, 16, 32, 64, 128, 256 })
        EXPECT_FALSE(m_store->checkAlertAppFeatures(mask));
    m_store->setAlertAppFeatures(2);
    // Mode 3 fails with the layer on; further down, mode 2 fails with the layer off, so each
    // condition is tested alone.
    m_store->setWXMapTimeMode(3);
    EXPECT_FALSE(m_store->weatherMapModeActiveaAndRequiresAnimation());
    m_store->setWXMapTimeMode(2);
    EXPECT_TRUE(m_store->weatherMapModeActiveaAndRequiresAnimation());
    m_store->setAlertAppFeatures(1);
    EXPECT_FALSE(m_store->weatherMapModeActiveaAndRequiresAnimation());
}

TEST(MapLayerSettingsClassOperations, ConnectionSpeedAndQualityTexts)
{
    // Holds only while nothing earlier in the same process has set the kind.
    EXPECT_EQ(cfgService::getConnectionType(), 0);
    cfgService::setConnectionType(2);
    EXPECT_EQ(cfgService::getConnectionType(), 1);
    // 3 is outside the accepted range, so the kind from the call before remains.
    cfgService::setConnectionType(3);
    EXPECT_EQ(cfgService::getConnectionType(), 1);
    cfgService::setConnectionType(1);
    EXPECT_EQ(cfgService::getConnectionType(), 2);
    cfgService::setConnectionType(0);
    EXPECT_EQ(cfgService::getConnectionType(), 3);

    const std::tuple<int, double, const char*> speeds[]
        = { { 0, 1.0, "" }, { 1, 2.0, "0.5 FPS" }, { 2, 1.0, "1 FPS" }, { 3, 0.7, "1.6 FPS" }, { 5, 0.4, "2.5 FPS" },
              { 8, 0.15, "6.6 FPS" }, { 9, 0.13, "7.7 FPS" }, { 10, 0.1, "10 FPS" }, { 25, 0.1, "10 FPS" } };
    for (auto [code, delay, label] : speeds) {
        EXPECT_DOUBLE_EQ(cfgService::fps2Delay(code), delay) << code;
        EXPECT_EQ(cfgService::fps2String(code), label) << code;
    }
    // Pairs such as 19 and 20, 59 and 60, 99 and 100 sit on either side of a limit.
    const std::pair<int, const char*> qualities[] = { { 0, "Auto" }, { -5, "" }, { 1, "Lowest" }, { 19, "Lowest" },
        { 20, "Low" }, { 50, "Medium" }, { 59, "Medium" }, { 60, "High" }, { 99, "High" }, { 100, "Highest" } };
    for (auto [quality, text] : qualities)
        EXPECT_EQ(cfgService::quality2String(quality), text) << quality;
}

} // namespace
