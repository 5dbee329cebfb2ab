/*
 * Keeps the last known position in the settings and looks after the place that follows the user. A
 * fix is split into latitude, longitude, speed and time, each written as a whole number of
 * millionths, and put together again on reading. Reading and writing a fix hold the lock of
 * lockLoaded() throughout, while lookups in the list of places take m_pCfgAreaLock. Setting up the
 * follow-me place also marks the position as needing geocoding.
 */
#include "settings/cfgService.h"

#include "settings/cfgText.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Format.h"
#include "platform/location/LocationServices.h"
#include "platform/runtime/AppContext.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace {

constexpr double kMillionths = 1000000.0;

// Degrees (or metres per second) in millionths, cut toward zero. The product of
// a six-decimal value and a million may land a hair below the whole number it
// stands for; the nudge, far below a millionth, keeps its sixth decimal.
std::int32_t toMillionths(double value)
{
    double scaled = value * kMillionths;
    // A product of 4349999.999999999 for 4.35 would be cut to 4349999; the added 0.000001 lifts it
    // past 4350000 first.
    scaled += scaled >= 0 ? 1e-6 : -1e-6;
    scaled = std::trunc(scaled);
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // Written as a negation so that NaN, which fails every ordered comparison, ends here too and
    // does not reach the cast, which is undefined for it.
    if (!(scaled >= low))
        return std::numeric_limits<std::int32_t>::min();
    if (scaled > high)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(scaled);
}

std::int64_t toMicroseconds(double seconds)
{
    double scaled = std::trunc(seconds * kMillionths);
    // The limit lies just under 2^63, about 9.22e18. NaN fails the comparison as well and gives 0.
    if (!(std::fabs(scaled) < 9.2e18))
        return 0;
    return static_cast<std::int64_t>(scaled);
}

} // namespace

std::string cfgService::nameForLocationKey(const std::string& field)
{
    return zx::format("last_%@", field);
}

std::optional<zx::Location> cfgService::getLastKnownLocationRetained()
{
    // Held over all the reads, so that setLastKnownLocation() cannot slip in and pair a new
    // longitude with the former latitude.
    auto lock = lockLoaded();
    auto lat = storedIntSetting(Setting::LastLatitude);
    auto lon = storedIntSetting(Setting::LastLongitude);
    // Latitude 0 with longitude 0 counts as no position; a single zero, as on the equator, is
    // valid.
    if (!lat || !lon || (*lat == 0 && *lon == 0))
        return std::nullopt;
    // Microseconds since 1970 need more than an int.
    Text time = rawText(SettingsTable::key(Setting::LastTime));
    double metresPerSecond = intSetting(Setting::LastSpeed) / kMillionths;
    double seconds = time ? static_cast<double>(cfgText::longLongValue(*time)) / kMillionths : 0.0;
    zx::LocationCoordinate2D coordinate { *lat / kMillionths, *lon / kMillionths };
    return zx::Location(coordinate, 0.0, 0.0, 0.0, 0.0, metresPerSecond, seconds);
}

void cfgService::setLastKnownLocation(const std::optional<zx::Location>& location)
{
    constexpr Setting fix[] = { Setting::LastLatitude, Setting::LastLongitude, Setting::LastSpeed, Setting::LastTime };
    auto lock = lockLoaded();
    if (!m_mapPrefs)
        return;
    // All four go first, so nothing of the former fix stays beside the new one, and nullopt simply
    // clears. The geocoding flag is not among them and survives.
    for (Setting setting : fix)
        removeSetting(setting);
    if (!location)
        return;
    setIntSetting(Setting::LastLatitude, toMillionths(location->coordinate().latitude));
    setIntSetting(Setting::LastLongitude, toMillionths(location->coordinate().longitude));
    setIntSetting(Setting::LastSpeed, toMillionths(location->speed()));
    storeValue(SettingsTable::key(Setting::LastTime), cfgText::fromInt(toMicroseconds(location->timestamp())));
}

void cfgService::setLastKnownLocationRequiresGeocoding(bool required)
{
    setIntSetting(Setting::LastRequiresGeocoding, required ? 1 : 0);
}

int cfgService::getLastKnownLocationRequiresGeocoding()
{
    return intSetting(Setting::LastRequiresGeocoding);
}

zx::LocationCoordinate2D cfgService::getCustomCoordinates(const Text& codeOrGUID)
{
    constexpr double invalid = std::numeric_limits<double>::infinity();
    Location location;
    {
        std::lock_guard guard(m_pCfgAreaLock);
        location = m_locations.getLocation(m_locations.getLocationIndex(codeOrGUID));
    }
    // Positive infinity marks a coordinate that was not set. One missing value makes the whole
    // pair infinite, as does an unknown code or GUID.
    if (!location || location->m_dCustomLat() == invalid || location->m_dCustomLon() == invalid)
        return { invalid, invalid };
    return { location->m_dCustomLat(), location->m_dCustomLon() };
}

bool cfgService::resetCurrentLocationName(ITextTranslator* pLang)
{
    // The translator may ask the store for the language: ask it before locking.
    std::string name = pLang ? pLang->translateFrom("Current location") : std::string("Current location");
    std::lock_guard guard(m_pCfgAreaLock);
    int index = m_locations.getCurrentLocationIndex();
    // Covers both a list without a follow-me place and one that has it at index 0, where it keeps
    // its name.
    if (index < 1)
        return false;
    return m_locations.renameLocation(index, name);
}

bool cfgService::disableAPPLEGEO(cfgService* cfg)
{
    if (!cfg)
        return false;
    int service = cfg->getGeoServicesType();
    return service == 2 || service == 3;
}

bool cfgService::checkLocationServicesEnabled(bool showAlert, ITextTranslator*)
{
    auto& services = zx::LocationServices::shared();
    bool enabled = services.servicesEnabled() && services.authorizationStatus() != zx::AuthorizationStatus::Denied;
    // Only the application itself shows the alert, and showing it does not change the result.
    if (enabled || !showAlert || getWidgetType() != ewtApplication)
        return enabled;
    AlertPresenter presenter = zx::appHook(&Hooks::alertPresenter);
    if (presenter)
        presenter("Location Service Disabled",
            "To re-enable, please go to Settings and turn on Location Service for this app.", "OK");
    return enabled;
}

void cfgService::setupFollowMeLocation()
{
    std::string code = checkCountry("US") ? "Current location Intellicast" : "Current location Foreca";
    // Named in the interface language, as a language change renames it.
    auto location = sLocation::init(code, m_pLang()->translateFrom("Current location"));
    loadPrefs();
    addLocation(location);
    setLastKnownLocationRequiresGeocoding(true);
    // Comes last so that the flag set above is part of what is saved.
    savePrefs();
}
