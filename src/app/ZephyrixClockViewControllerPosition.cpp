// The follow-me location: when to ask for a position, what a new position
// does, and which place name the location bears.
#include "app/ZephyrixClockViewController.h"

#include "app/ZephyrixClockAppDelegate.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings/ITextTranslator.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Label.h"

#include <map>

namespace {

// Put in the state argument to mark a name that comes from the geocoder. locationNameChanged and
// locationNameChangedEx both compare against it, and the latter drops it so that it is not shown
// as a region.
constexpr const char* kGeocoderState = "GEOCODER";
constexpr const char* kCurrentLocation = "Current location";

// The feed's place name while it waits for the geocoder.
struct DelayedName {
    std::optional<std::string> code, codeW, codeF, name, state;
};

std::optional<std::string> stateAbbreviation(const std::optional<std::string>& state)
{
    return CTessalyLanguage::sharedLanguage()->getStateAbbreviation(state);
}

}

void ZephyrixClockViewController::tapUpdateLocation()
{
    if (m_locationDelegate)
        m_locationDelegate->requestLocationUpdate();
}

void ZephyrixClockViewController::updateCurrentLocationRequest(const Text& guid)
{
    if (cfgService::isFollowByLocation(guid))
        startLocationUpdateTimer(true);
}

void ZephyrixClockViewController::gpsError(const zx::LocationError&)
{
    // Status 3 ends the load: showStatus stops the spinner and, outside the background, starts the
    // reload timer again. The last argument keeps showStatus from putting its own position-unknown
    // text over this one.
    showStatus(3, translated("Cannot determine your location"), true);
    if (!inBackground())
        startLocationUpdateTimer(false);
}

void ZephyrixClockViewController::newPhysicalLocation(const std::optional<zx::Location>& position)
{
    try {
        if (!position) {
            if (!inBackground())
                startLocationUpdateTimer(false);
            return;
        }
        // A position is taken as a background one only when both accuracies equal
        // kBackgroundAccuracy exactly. A background position leaves the timers of this screen
        // alone.
        bool background = position->horizontalAccuracy() == kBackgroundAccuracy
            && position->verticalAccuracy() == kBackgroundAccuracy;
        if (!m_pCfgService)
            return;
        auto& cfg = *m_pCfgService;
        if (!background)
            stopLocationUpdateTimer();
        // The distance is measured from the last stored position, not from the last one received,
        // so small moves add up. Two steps of 0.6 of kMinimumMove in one direction store nothing
        // at first, then count at 1.2. With no stored position the new one counts at once.
        auto last = cfg.getLastKnownLocationRetained();
        bool counts = !last || last->distanceFromLocation(*position) >= kMinimumMove;
        if (counts) {
            bool reloadShown = false;
            auto location = cfg.getLocation(m_currentCtrl);
            if (location && location->m_pCode()) {
                if (background) {
                    if (cfg.hasFollowByLocations()) {
                        auto delegate = zx::Application::shared().delegate();
                        if (auto* app = dynamic_cast<ZephyrixClockAppDelegate*>(delegate.get()))
                            app->reloadDataBackForFollowMeLocation();
                    }
                } else if (cfgService::isFollowByLocation(location->m_pCode())) {
                    // Only noted here: the reload starts after the new position has been stored
                    // below, so it does not run with the old one.
                    reloadShown = true;
                } else {
                    // A fixed location is on screen, so nothing is reloaded now; only what is held
                    // for the follow-me location is reset.
                    cfg.invalidateCurrentLocation();
                    cfg.resetCurrentLocationName(ITextTranslator::shared().get());
                }
            }
            cfg.setLastKnownLocation(position);
            // Opens the way for a new place name. While this flag is false, locationNameChanged
            // drops the feed's name for a follow-me location if the system geocoder is in use.
            cfg.setLastKnownLocationRequiresGeocoding(true);
            cfg.savePrefsEx(true);
            if (reloadShown)
                startReloadTimer(true);
        }
        if (!background)
            startLocationUpdateTimer(false);
    } catch (const std::exception& failure) {
        zx::logError("the new position was not taken: %s", failure.what());
    }
}

// Decides when a name is applied. A feed name for a follow-me location waits kGeocoderWait if the
// system geocoder is in use; other names go straight to locationNameChangedEx.
void ZephyrixClockViewController::locationNameChanged(
    const Text& code, const Text& codeW, const Text& codeF, const Text& name, const Text& state)
{
    if (!m_pCfgService)
        return;
    auto& cfg = *m_pCfgService;
    bool fromGeocoder = state && *state == kGeocoderState;
    if (cfgService::isFollowByLocation(code) && !fromGeocoder && !cfgService::disableAPPLEGEO(&cfg)) {
        // The geocoder names the place in preference to the feed: the feed's
        // name waits for it a little.
        if (!cfg.getLastKnownLocationRequiresGeocoding())
            return;
        if (m_pLabelCtrl) {
            if (auto shown = cfg.getLocation(m_currentCtrl))
                m_pLabelCtrl->setText(shown->m_pName().value_or(""));
        }
        // A newer feed name replaces the one still waiting. reverseGeocoderEvent stops the same
        // timer, which is how the geocoder's answer wins over the feed's name.
        stopGeocoderTimer();
        // The arguments are references that may be gone when the timer fires, so the closure
        // carries copies.
        DelayedName delayed { code, codeW, codeF, name, state };
        auto alive = m_weakFactory.weak();
        m_pGeocoderTimer = zx::Timer::scheduled(kGeocoderWait, false, [this, alive, delayed] {
            if (!alive)
                return;
            m_pGeocoderTimer.reset();
            locationNameChangedEx(delayed.code, delayed.codeW, delayed.codeF, delayed.name, delayed.state);
        });
        return;
    }
    locationNameChangedEx(code, codeW, codeF, name, state);
}

void ZephyrixClockViewController::locationNameChangedEx(
    const Text& code, const Text& codeW, const Text& codeF, const Text& name, const Text& state)
{
    if (!m_pCfgService)
        return;
    auto& cfg = *m_pCfgService;
    bool fromGeocoder = state && *state == kGeocoderState;
    Text region = fromGeocoder ? std::nullopt : state;
    Text display = name;
    // The feed's name gets its state only in the US: "Austin" with the abbreviation "TX" becomes
    // "Austin, TX". Without an abbreviation the state is added as it came.
    if (name && region && cfgService::isUS(codeW, &cfg)) {
        auto abbreviation = stateAbbreviation(region);
        display = zx::format("%@, %@", *name, abbreviation.value_or(*region));
    }
    int followIndex = cfg.getCurrentLocationIndex();
    if (m_currentCtrl == followIndex) {
        if (m_pLabelCtrl)
            m_pLabelCtrl->setText(display.value_or(""));
    } else if (!fromGeocoder) {
        // A feed name counts only while the follow-me location is on screen. The geocoder's name
        // is stored whichever page is shown.
        return;
    }
    if (followIndex < 0)
        return;
    // Only the geocoder's answer settles the name. A feed name applied after the wait leaves the
    // flag set, so a late geocoder answer can still replace it.
    if (fromGeocoder)
        cfg.setLastKnownLocationRequiresGeocoding(false);
    bool renamed = cfg.renameLocation(followIndex, display);
    // The geocoder's answer is saved even when the name stays the same, because the flag has just
    // changed.
    if (renamed || fromGeocoder)
        cfg.savePrefsEx(true);
}

// Later assignments win, so the order of preference is locality, subLocality,
// subAdministrativeArea, administrativeArea and last the placemark's own name. With none of them
// the translated kCurrentLocation is returned.
ZephyrixClockViewController::Text ZephyrixClockViewController::placemarkName(const zx::Placemark& placemark)
{
    Text name = placemark.administrativeArea;
    if (placemark.subAdministrativeArea)
        name = placemark.subAdministrativeArea;
    if (placemark.locality)
        name = placemark.locality;
    else if (placemark.subLocality)
        name = placemark.subLocality;
    if (!name)
        name = placemark.name;
    if (placemark.ISOcountryCode && *placemark.ISOcountryCode == "US" && name && placemark.administrativeArea) {
        auto abbreviation = stateAbbreviation(placemark.administrativeArea);
        return zx::format("%@, %@", *name, abbreviation.value_or(*placemark.administrativeArea));
    }
    if (name)
        return name;
    return translated(kCurrentLocation);
}

void ZephyrixClockViewController::reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark)
{
    if (!m_pCfgService)
        return;
    auto& cfg = *m_pCfgService;
    bool noSystemGeocoder = cfgService::disableAPPLEGEO(&cfg);
    if (noSystemGeocoder) {
        auto stored = cfg.getLocation(cfg.getCityPosition());
        if (stored && cfgService::isFollowByLocation(stored->m_pCode()))
            return;
    }
    if (!placemark)
        return;
    stopGeocoderTimer();
    // The name is already settled for this position, so a repeated answer is ignored.
    if (!cfg.getLastKnownLocationRequiresGeocoding() && !noSystemGeocoder)
        return;
    auto shown = cfg.getLocation(m_currentCtrl);
    Text code = shown ? shown->m_pCode() : std::nullopt;
    // The first argument makes this a name for the follow-me location whatever page is shown. The
    // state marker also keeps locationNameChangedEx from adding a region, which placemarkName has
    // already added for the US.
    locationNameChanged(
        std::string(kCurrentLocation), code, code, placemarkName(*placemark), std::string(kGeocoderState));
}
