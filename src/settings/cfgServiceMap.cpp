/*
 * Holds the network kind that tile loaders use and reads or writes the map settings that depend on
 * it. Callers pass a kind to the quality accessors, where qualitySetting() picks the cellular or
 * the Wi-Fi setting; other kinds have none, so reads give 0 and writes are dropped. The rest turns
 * animation steps, loop length and alert feature bits into usable values.
 */
#include "settings/cfgService.h"

#include <atomic>

namespace {

constexpr int kCellular = 1;
constexpr int kWiFi = 2;

// Written by the application on reachability changes, read by tile loaders.
std::atomic<int> s_connectionType { 0 };

std::optional<Setting> qualitySetting(Setting cellular, Setting wifi, int kind)
{
    if (kind == kCellular)
        return cellular;
    if (kind == kWiFi)
        return wifi;
    return std::nullopt;
}

} // namespace

void cfgService::setConnectionType(int reachabilityStatus)
{
    // Reachability 1 becomes kWiFi (3 - 1 = 2), 2 becomes kCellular (1), and 0 becomes 3, which
    // matches neither kind. A status outside 0 to 2 leaves the former value in place.
    if (reachabilityStatus < 0 || reachabilityStatus > 2)
        return;
    s_connectionType.store(3 - reachabilityStatus);
}

int cfgService::getConnectionType()
{
    return s_connectionType.load();
}

std::string cfgService::quality2String(int quality)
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

// fps is a step on a scale, not a rate: step 1 waits 2.0 seconds and is labelled 0.5 FPS, so the
// delays here and the labels of fps2String() must stay in the same order.
double cfgService::fps2Delay(int fps)
{
    static constexpr double delays[] = { 2.0, 1.0, 0.7, 0.5, 0.4, 0.3, 0.2, 0.15, 0.13 };
    if (fps < 1)
        return 1.0;
    if (fps >= 10)
        return 0.1;
    return delays[fps - 1];
}

std::string cfgService::fps2String(int fps)
{
    static constexpr const char* labels[]
        = { "0.5 FPS", "1 FPS", "1.6 FPS", "2 FPS", "2.5 FPS", "3.3 FPS", "5 FPS", "6.6 FPS", "7.7 FPS" };
    if (fps < 1)
        return {};
    if (fps >= 10)
        return "10 FPS";
    return labels[fps - 1];
}

int cfgService::getRadarQuality(int kind)
{
    auto setting = qualitySetting(Setting::RadarQualityCellular, Setting::RadarQualityWiFi, kind);
    return setting ? intSetting(*setting) : 0;
}

void cfgService::setRadarQuality(int quality, int kind)
{
    if (auto setting = qualitySetting(Setting::RadarQualityCellular, Setting::RadarQualityWiFi, kind))
        setIntSetting(*setting, quality);
}

int cfgService::getGoesQuality(int kind)
{
    auto setting = qualitySetting(Setting::GoesQualityCellular, Setting::GoesQualityWiFi, kind);
    return setting ? intSetting(*setting) : 0;
}

void cfgService::setGoesQuality(int quality, int kind)
{
    if (auto setting = qualitySetting(Setting::GoesQualityCellular, Setting::GoesQualityWiFi, kind))
        setIntSetting(*setting, quality);
}

// Without a choice of minutes the loop spans the chosen hours.
int cfgService::getRadarMinutes()
{
    return storedIntSetting(Setting::RadarMinutes).value_or(getRadarHours() * 60);
}

int cfgService::getGoesMinutes()
{
    return storedIntSetting(Setting::GoesMinutes).value_or(getGoesHours() * 60);
}

bool cfgService::isAlertAppFeatursPresent()
{
    return hasSetting(Setting::AlertAppFeatures);
}

bool cfgService::checkAlertAppFeatures(int mask)
{
    // One shared bit is enough: features 4 pass a mask of 6, while a mask of 0 never passes.
    return (getAlertAppFeaturs() & mask) != 0;
}
