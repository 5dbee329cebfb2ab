/*
 * Maps connection kinds, speed codes and quality numbers to stored settings, delays and labels.
 * The quality accessors pick a row through qualitySetting and then read or write it in the store.
 * The connection kind is separate: one atomic for the whole process, which callers read and pass
 * in as the kind themselves.
 */
#include "settings/MapLayerSettings.h"

#include "settings/cfgService.h"

#include <atomic>

namespace {

constexpr int kCellular = 1;
constexpr int kWiFi = 2;
constexpr int kWeatherMapLayer = 2;

// Written by the application on reachability changes, read by tile loaders.
std::atomic<int> s_connectionType { 0 };

// Other kinds, 3 among them, have no row: the getters then answer 0, which quality2String calls
// Auto, and the setters write nothing.
std::optional<Setting> qualitySetting(Setting cellular, Setting wifi, int kind)
{
    if (kind == kCellular)
        return cellular;
    if (kind == kWiFi)
        return wifi;
    return std::nullopt;
}

} // namespace

void MapLayerSettings::setConnectionType(int reachabilityStatus)
{
    if (reachabilityStatus < 0 || reachabilityStatus > 2)
        return;
    // Turns the order round: status 0 becomes 3, 1 becomes 2 and 2 becomes 1. Any other status has
    // already returned, leaving the last kind in place.
    s_connectionType.store(3 - reachabilityStatus);
}

int MapLayerSettings::getConnectionType()
{
    return s_connectionType.load();
}

std::string MapLayerSettings::quality2String(int quality)
{
    if (quality == 0)
        return "Auto";
    if (quality < 0)
        return {};
    if (quality < 20)
        return "Lowest";
    if (quality < 50)
        return "Low";
    if (quality < 60)
        return "Medium";
    if (quality < 100)
        return "High";
    return "Highest";
}

// The argument is a code, not a rate: code 1 is half a frame a second, so 2.0, and code 3 reads
// delays[2], 0.7. The early returns keep the index within the nine entries. fps2String uses the
// same codes, so both tables must change together.
double MapLayerSettings::fps2Delay(int fps)
{
    static constexpr double delays[] = { 2.0, 1.0, 0.7, 0.5, 0.4, 0.3, 0.2, 0.15, 0.13 };
    if (fps < 1)
        return 1.0;
    if (fps >= 10)
        return 0.1;
    return delays[fps - 1];
}

std::string MapLayerSettings::fps2String(int fps)
{
    static constexpr const char* labels[]
        = { "0.5 FPS", "1 FPS", "1.6 FPS", "2 FPS", "2.5 FPS", "3.3 FPS", "5 FPS", "6.6 FPS", "7.7 FPS" };
    if (fps < 1)
        return {};
    if (fps >= 10)
        return "10 FPS";
    return labels[fps - 1];
}

int MapLayerSettings::getRadarQuality(int kind)
{
    auto setting = qualitySetting(Setting::RadarQualityCellular, Setting::RadarQualityWiFi, kind);
    return setting ? m_store.intSetting(*setting) : 0;
}

void MapLayerSettings::setRadarQuality(int quality, int kind)
{
    if (auto setting = qualitySetting(Setting::RadarQualityCellular, Setting::RadarQualityWiFi, kind))
        m_store.setIntSetting(*setting, quality);
}

int MapLayerSettings::getGoesQuality(int kind)
{
    auto setting = qualitySetting(Setting::GoesQualityCellular, Setting::GoesQualityWiFi, kind);
    return setting ? m_store.intSetting(*setting) : 0;
}

void MapLayerSettings::setGoesQuality(int quality, int kind)
{
    if (auto setting = qualitySetting(Setting::GoesQualityCellular, Setting::GoesQualityWiFi, kind))
        m_store.setIntSetting(*setting, quality);
}

// Without a choice of minutes the loop spans the chosen hours.
int MapLayerSettings::getRadarMinutes()
{
    // The hours are read even when minutes are stored, since value_or takes a finished argument.
    return m_store.storedIntSetting(Setting::RadarMinutes).value_or(m_store.getRadarHours() * 60);
}

int MapLayerSettings::getGoesMinutes()
{
    return m_store.storedIntSetting(Setting::GoesMinutes).value_or(m_store.getGoesHours() * 60);
}

bool MapLayerSettings::isAlertAppFeatursPresent()
{
    return m_store.hasSetting(Setting::AlertAppFeatures);
}

bool MapLayerSettings::checkAlertAppFeatures(int mask)
{
    // True when at least one bit of the mask is set, not necessarily all.
    return (m_store.getAlertAppFeaturs() & mask) != 0;
}

bool MapLayerSettings::weatherMapModeActiveaAndRequiresAnimation()
{
    if (!checkAlertAppFeatures(kWeatherMapLayer))
        return false;
    int mode = m_store.getWXMapTimeMode();
    return mode == 1 || mode == 2;
}
