#pragma once

#include <string>

class cfgService;

// The radar, satellite and weather-map settings that are more than a plain
// setting: the image quality by connection kind (and the process's connection
// kind itself), the animation spans with their defaults, the map layers
// switched on, and the texts and delays of animation speeds and qualities. It
// reads and writes its rows of the settings table through the store it serves.
// A base of cfgService, so reached through it (cfgService::getRadarQuality(),
// cfgService::fps2Delay()).
class MapLayerSettings {
public:
    // The connection kind (1 cellular, 2 Wi-Fi, 3 none; 0 until first set),
    // from the network monitor's reachability status; any thread reads it.
    static void setConnectionType(int reachabilityStatus);
    static int getConnectionType();
    static std::string quality2String(int quality);
    static double fps2Delay(int fps);
    static std::string fps2String(int fps);

    int getRadarQuality(int kind);
    void setRadarQuality(int quality, int kind);
    int getGoesQuality(int kind);
    void setGoesQuality(int quality, int kind);
    int getRadarMinutes();
    int getGoesMinutes();
    bool isAlertAppFeatursPresent();
    bool checkAlertAppFeatures(int mask);
    // The weather-map layer is on and its time mode has frames to animate.
    bool weatherMapModeActiveaAndRequiresAnimation();

protected:
    explicit MapLayerSettings(cfgService& store)
        : m_store(store)
    { }

private:
    cfgService& m_store;
};
