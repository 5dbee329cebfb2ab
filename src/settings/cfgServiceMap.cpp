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

void cfgService::setRadarMinutes(int minutes)
{
    setIntSetting(Setting::RadarMinutes, minutes);
}
int cfgService::getRadarHours()
{
    return intSetting(Setting::RadarHours);
}
void cfgService::setRadarHours(int hours)
{
    setIntSetting(Setting::RadarHours, hours);
}
int cfgService::getRadarInterframe()
{
    return intSetting(Setting::RadarInterframe);
}
void cfgService::setRadarInterframe(int minutes)
{
    setIntSetting(Setting::RadarInterframe, minutes);
}
int cfgService::getRadarFPS()
{
    return intSetting(Setting::RadarFps);
}
void cfgService::setRadarFPS(int fps)
{
    setIntSetting(Setting::RadarFps, fps);
}
void cfgService::setGoesMinutes(int minutes)
{
    setIntSetting(Setting::GoesMinutes, minutes);
}
int cfgService::getGoesHours()
{
    return intSetting(Setting::GoesHours);
}
void cfgService::setGoesHours(int hours)
{
    setIntSetting(Setting::GoesHours, hours);
}
int cfgService::getGoesInterframe()
{
    return intSetting(Setting::GoesInterframe);
}
void cfgService::setGoesInterframe(int minutes)
{
    setIntSetting(Setting::GoesInterframe, minutes);
}
int cfgService::getGoesFPS()
{
    return intSetting(Setting::GoesFps);
}
void cfgService::setGoesFPS(int fps)
{
    setIntSetting(Setting::GoesFps, fps);
}
int cfgService::getMapFPS()
{
    return intSetting(Setting::MapFps);
}
void cfgService::setMapFPS(int fps)
{
    setIntSetting(Setting::MapFps, fps);
}
int cfgService::getRadarTransparency()
{
    return intSetting(Setting::RadarTransparency);
}
void cfgService::setRadarTransparency(int percent)
{
    setIntSetting(Setting::RadarTransparency, percent);
}
int cfgService::getGoesTransparency()
{
    return intSetting(Setting::GoesTransparency);
}
void cfgService::setGoesTransparency(int percent)
{
    setIntSetting(Setting::GoesTransparency, percent);
}
int cfgService::getAlertTransparency()
{
    return intSetting(Setting::AlertTransparency);
}
void cfgService::setAlertTransparency(int percent)
{
    setIntSetting(Setting::AlertTransparency, percent);
}
int cfgService::getRadarPrediction()
{
    return intSetting(Setting::RadarPrediction);
}
void cfgService::setRadarPrediction(int minutes)
{
    setIntSetting(Setting::RadarPrediction, minutes);
}
int cfgService::getRadarMap()
{
    return intSetting(Setting::RadarMap);
}
void cfgService::setRadarMap(int map)
{
    setIntSetting(Setting::RadarMap, map);
}
int cfgService::getMapFrameOptions()
{
    return intSetting(Setting::MapFrameOptions);
}
void cfgService::setMapFrameOptions(int options)
{
    setIntSetting(Setting::MapFrameOptions, options);
}
int cfgService::getRadarTimeOptions()
{
    return intSetting(Setting::RadarTimeOptions);
}
void cfgService::setRadarTimeOptions(int options)
{
    setIntSetting(Setting::RadarTimeOptions, options);
}
int cfgService::getMapDetailLevel()
{
    return intSetting(Setting::MapDetailLevel);
}
void cfgService::setMapDetailLevel(int level)
{
    setIntSetting(Setting::MapDetailLevel, level);
}
int cfgService::getWaveDetailLevel()
{
    return intSetting(Setting::WaveDetailLevel);
}
void cfgService::setWaveDetailLevel(int level)
{
    setIntSetting(Setting::WaveDetailLevel, level);
}
int cfgService::getTideDetailLevel()
{
    return intSetting(Setting::TideDetailLevel);
}
void cfgService::setTideDetailLevel(int level)
{
    setIntSetting(Setting::TideDetailLevel, level);
}
int cfgService::getAirDetailLevel()
{
    return intSetting(Setting::AirDetailLevel);
}
void cfgService::setAirDetailLevel(int level)
{
    setIntSetting(Setting::AirDetailLevel, level);
}
int cfgService::getWXForecastMode()
{
    return intSetting(Setting::WXForecastMode);
}
void cfgService::setWXForecastMode(int mode)
{
    setIntSetting(Setting::WXForecastMode, mode);
}
int cfgService::getAlertMapOptions()
{
    return intSetting(Setting::AlertMapOptions);
}
void cfgService::setAlertMapOptions(int options)
{
    setIntSetting(Setting::AlertMapOptions, options);
}
int cfgService::getAlertAppFeaturs()
{
    return intSetting(Setting::AlertAppFeatures);
}
void cfgService::setAlertAppFeatures(int features)
{
    setIntSetting(Setting::AlertAppFeatures, features);
}
int cfgService::getWeatherMapMode()
{
    return intSetting(Setting::WeatherMapMode);
}
void cfgService::setWeatherMapMode(int mode)
{
    setIntSetting(Setting::WeatherMapMode, mode);
}
int cfgService::getMapLabels()
{
    return intSetting(Setting::MapLabels);
}
void cfgService::setMapLabels(int labels)
{
    setIntSetting(Setting::MapLabels, labels);
}

bool cfgService::isAlertAppFeatursPresent()
{
    return hasSetting(Setting::AlertAppFeatures);
}

bool cfgService::checkAlertAppFeatures(int mask)
{
    return (getAlertAppFeaturs() & mask) != 0;
}
