/*
 * Turns typed clock, earthquake and feed preferences into the integers the settings store holds,
 * and back again. Magnitudes are kept as tenths and distances as whole numbers, so each setter and
 * its getter must agree on the unit. The feed options are not stored here but worked out from
 * other settings on each call.
 */
#include "settings/cfgService.h"

#include "settings/cfgText.h"

namespace {

constexpr int kFeedWithoutQuakes = 1;
constexpr int kFeedWithoutTides = 128;

} // namespace

int cfgService::getClockModeRaw(const std::string& key)
{
    return intAtKey(Setting::ClockMode, key);
}

void cfgService::setClockModeRaw(int mode, const std::string& key)
{
    setIntAtKey(Setting::ClockMode, key, mode);
}

double cfgService::getMagnitude()
{
    return intSetting(Setting::MagnitudeTenths) / 10.0;
}

void cfgService::setMagnitude(double magnitude)
{
    // The cast drops everything past the first decimal: 4.58 is stored as 45 and reads back as
    // 4.5.
    setIntSetting(Setting::MagnitudeTenths, static_cast<std::int32_t>(magnitude * 10));
}

double cfgService::getMagnitudeMap()
{
    // Without a choice of its own the map filters as the list does.
    auto tenths = storedIntSetting(Setting::MagnitudeMapTenths);
    return tenths ? *tenths / 10.0 : getMagnitude();
}

void cfgService::setMagnitudeMap(double magnitude)
{
    setIntSetting(Setting::MagnitudeMapTenths, static_cast<std::int32_t>(magnitude * 10));
}

double cfgService::getDistance()
{
    return intSetting(Setting::Distance);
}

void cfgService::setDistance(double distance)
{
    setIntSetting(Setting::Distance, static_cast<std::int32_t>(distance));
}

int cfgService::getFeedDisableOptions()
{
    // Each bit switches a feed off, so 0 asks for both and 129 for neither.
    int options = 0;
    if (!getEQEnabled())
        options |= kFeedWithoutQuakes;
    if (getTideDisableOptions() != 0)
        options |= kFeedWithoutTides;
    return options;
}
