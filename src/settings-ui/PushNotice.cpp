/*
 * Builds the texts that say why background refresh or location access falls short, with an empty
 * string when there is nothing to say. The two texts are made independently of each other, and
 * hasWarning and joined then take both as arguments.
 */
#include "settings-ui/PushNotice.h"

#include "platform/base/Format.h"
#include "platform/location/LocationManager.h"
#include "platform/runtime/Application.h"

std::string PushNotice::backgroundRefreshWarning()
{
    switch (zx::Application::shared().backgroundRefreshStatus()) {
    case zx::BackgroundRefreshStatus::Denied:
        return "Background fetch for this app or for the whole system is disabled. You must turn on 'Background "
               "fetch' for this app.";
    case zx::BackgroundRefreshStatus::Restricted:
        return "Background updates are unavailable and the user cannot enable them again";
    default:
        return {};
    }
}

std::string PushNotice::locationWarning()
{
    if (!zx::LocationManager::locationServicesEnabled())
        return "Location services disabled for the app. You must turn on 'Always' in the Location Services Settings.";
    // Any status other than AuthorizedAlways lands here, so limited access warns just as refused
    // access does.
    if (zx::LocationManager::authorizationStatus() != zx::AuthorizationStatus::AuthorizedAlways)
        return "Location services disabled or limited for this app. You must turn on 'Always' in the Location "
               "Services Settings.";
    return {};
}

bool PushNotice::hasWarning(const std::string& background, const std::string& location)
{
    return background.size() >= 2 || location.size() >= 2;
}

std::string PushNotice::joined(const std::string& background, const std::string& location)
{
    // The line break stays when one text is empty, so a location warning alone starts with a blank
    // line.
    return zx::format("%@\n%@", background, location);
}
