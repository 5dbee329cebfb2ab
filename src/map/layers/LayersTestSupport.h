#pragma once

// Shared set-up of the map layers' tests: a radar answer made from text,
// device facts and a connection type for one test.

#include "feeds/weatherRadarItems.h"
#include "map/layers/cRidge.h"
#include "platform/runtime/AppContext.h"
#include "settings/cfgService.h"

#include <memory>
#include <string>

namespace layerstest {

inline std::shared_ptr<weatherRadarItems> radarFeed(const std::string& body, int kind = weatherRadarItems::kRadar)
{
    auto feed = std::make_shared<weatherRadarItems>(kind);
    feed->loadFromXML("<radar>" + body + "</radar>");
    return feed;
}

// Installs a device and connection for one test; forgets both afterwards.
class ScopedDevice {
public:
    // reachability: 2 WiFi, 1 cellular, 0 none.
    explicit ScopedDevice(const std::string& model, int reachability = 2, int idiom = 0)
        : m_context(
            zx::AppContext::amended<DeviceFacts::Hooks>([facts = factsOf(model, idiom)](DeviceFacts::Hooks& hooks) {
                hooks.screenFacts = [facts] { return facts; };
            }))
    {
        cfgService::resetDeviceCaches();
        cfgService::setConnectionType(reachability);
    }
    ~ScopedDevice()
    {
        cfgService::resetDeviceCaches();
        cfgService::setConnectionType(2);
    }
    ScopedDevice(const ScopedDevice&) = delete;
    ScopedDevice& operator=(const ScopedDevice&) = delete;

private:
    static cfgService::ScreenFacts factsOf(const std::string& model, int idiom)
    {
        cfgService::ScreenFacts facts;
        facts.idiom = idiom;
        facts.modelIdentifier = model;
        facts.bounds = idiom == 1 ? zx::ScreenSize { 768, 1024 } : zx::ScreenSize { 375, 667 };
        facts.scale = 2;
        facts.nativeScale = 2;
        return facts;
    }

    zx::AppContext::Scope m_context;
};

} // namespace layerstest
