#include "settings/cfgService.h"

#include "settings/cfgText.h"

#include <atomic>

namespace {

using cfgText::Token;

constexpr Token kWeatherMapMode[] = { { 0, "rad" }, { 1, "wx" } };
constexpr Token kMapLabels[] = { { 1, "timename" }, { 2, "wxonly" }, { 3, "time" }, { 4, "name" }, { 5, "pin" } };

constexpr int kCellular = 1;
constexpr int kWiFi = 2;

// Written by the application on reachability changes, read by tile loaders.
std::atomic<int> s_connectionType { 0 };

const char* qualityKey(const char* cellular, const char* wifi, int kind)
{
    if (kind == kCellular)
        return cellular;
    if (kind == kWiFi)
        return wifi;
    return nullptr;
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
    const char* key = qualityKey("rc_qual_hd", "rw_qual_hd", kind);
    return key ? intForKey(key, 0) : 0;
}

void cfgService::setRadarQuality(int quality, int kind)
{
    if (const char* key = qualityKey("rc_qual_hd", "rw_qual_hd", kind))
        setIntForKey(key, quality);
}

int cfgService::getGoesQuality(int kind)
{
    const char* key = qualityKey("gc_qual_hd", "gw_qual_hd", kind);
    return key ? intForKey(key, 0) : 0;
}

void cfgService::setGoesQuality(int quality, int kind)
{
    if (const char* key = qualityKey("gc_qual_hd", "gw_qual_hd", kind))
        setIntForKey(key, quality);
}

int cfgService::getRadarMinutes()
{
    auto lock = lockLoaded();
    Text text = rawText("radmins");
    return text ? cfgText::intValue(*text) : getRadarHours() * 60;
}

void cfgService::setRadarMinutes(int minutes)
{
    setIntForKey("radmins", minutes);
}
int cfgService::getRadarHours()
{
    return intForKey("radhours", 1);
}
void cfgService::setRadarHours(int hours)
{
    setIntForKey("radhours", hours);
}
int cfgService::getRadarInterframe()
{
    return intForKey("radinterex", 5);
}
void cfgService::setRadarInterframe(int minutes)
{
    setIntForKey("radinterex", minutes);
}
int cfgService::getRadarFPS()
{
    return intForKey("radfps", 5);
}
void cfgService::setRadarFPS(int fps)
{
    setIntForKey("radfps", fps);
}

int cfgService::getGoesMinutes()
{
    auto lock = lockLoaded();
    Text text = rawText("goesmins");
    return text ? cfgText::intValue(*text) : getGoesHours() * 60;
}

void cfgService::setGoesMinutes(int minutes)
{
    setIntForKey("goesmins", minutes);
}
int cfgService::getGoesHours()
{
    return intForKey("goeshours", 3);
}
void cfgService::setGoesHours(int hours)
{
    setIntForKey("goeshours", hours);
}
int cfgService::getGoesInterframe()
{
    return intForKey("goesinter", 30);
}
void cfgService::setGoesInterframe(int minutes)
{
    setIntForKey("goesinter", minutes);
}
int cfgService::getGoesFPS()
{
    return intForKey("goesfps", 2);
}
void cfgService::setGoesFPS(int fps)
{
    setIntForKey("goesfps", fps);
}
int cfgService::getMapFPS()
{
    return intForKey("wxmapfps", 2);
}
void cfgService::setMapFPS(int fps)
{
    setIntForKey("wxmapfps", fps);
}
int cfgService::getRadarTransparency()
{
    return intForKey("radtran", 10);
}
void cfgService::setRadarTransparency(int percent)
{
    setIntForKey("radtran", percent);
}
int cfgService::getGoesTransparency()
{
    return intForKey("goestran", 10);
}
void cfgService::setGoesTransparency(int percent)
{
    setIntForKey("goestran", percent);
}
int cfgService::getAlertTransparency()
{
    return intForKey("altran", 60);
}
void cfgService::setAlertTransparency(int percent)
{
    setIntForKey("altran", percent);
}
int cfgService::getRadarPrediction()
{
    return intForKey("radpred", 60);
}
void cfgService::setRadarPrediction(int minutes)
{
    setIntForKey("radpred", minutes);
}
int cfgService::getRadarMap()
{
    return intForKey("radmap", 0);
}
void cfgService::setRadarMap(int map)
{
    setIntForKey("radmap", map);
}
int cfgService::getMapFrameOptions()
{
    return intForKey("mapfro", 0);
}
void cfgService::setMapFrameOptions(int options)
{
    setIntForKey("mapfro", options);
}
int cfgService::getRadarTimeOptions()
{
    return intForKey("radto", 0);
}
void cfgService::setRadarTimeOptions(int options)
{
    setIntForKey("radto", options);
}
int cfgService::getMapDetailLevel()
{
    return intForKey("mapdetail", 50);
}
void cfgService::setMapDetailLevel(int level)
{
    setIntForKey("mapdetail", level);
}
int cfgService::getWaveDetailLevel()
{
    return intForKey("wavedetail", 50);
}
void cfgService::setWaveDetailLevel(int level)
{
    setIntForKey("wavedetail", level);
}
int cfgService::getTideDetailLevel()
{
    return intForKey("tidedetail", 50);
}
void cfgService::setTideDetailLevel(int level)
{
    setIntForKey("tidedetail", level);
}
int cfgService::getAirDetailLevel()
{
    return intForKey("airdetail", 50);
}
void cfgService::setAirDetailLevel(int level)
{
    setIntForKey("airdetail", level);
}
int cfgService::getWXForecastMode()
{
    return intForKey("wxfcastmode", 2);
}
void cfgService::setWXForecastMode(int mode)
{
    setIntForKey("wxfcastmode", mode);
}
int cfgService::getAlertMapOptions()
{
    return intForKey("alertmapguioptions", 0);
}
void cfgService::setAlertMapOptions(int options)
{
    setIntForKey("alertmapguioptions", options);
}
int cfgService::getAlertAppFeaturs()
{
    return intForKey("alertappfeatures", 0);
}
void cfgService::setAlertAppFeatures(int features)
{
    setIntForKey("alertappfeatures", features);
}

bool cfgService::isAlertAppFeatursPresent()
{
    return hasValueForKey("alertappfeatures");
}

bool cfgService::checkAlertAppFeatures(int mask)
{
    return (getAlertAppFeaturs() & mask) != 0;
}

int cfgService::getWeatherMapMode()
{
    return tokenValue("weathermapmode", kWeatherMapMode, 0);
}

void cfgService::setWeatherMapMode(int mode)
{
    setToken("weathermapmode", mode, kWeatherMapMode, OutOfTable::Unchanged);
}

int cfgService::getMapLabels()
{
    return tokenValue("maplabels", kMapLabels, 0);
}

void cfgService::setMapLabels(int labels)
{
    setToken("maplabels", labels, kMapLabels, OutOfTable::Unchanged);
}
