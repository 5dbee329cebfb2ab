// Naming the follow-me location inside the widget: from the clock's feed
// reports (held for 2 s while the new position is being geocoded) and from
// the tracker's geocoder answers; the saved name, the status line and a save.
#include "widget/TodayViewController.h"

#include "settings/ITextTranslator.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Label.h"

#include <any>

namespace {

// Sent in the state argument to tell a geocoder answer from a feed report. A report's own state
// may be a region such as "IL", so the marker must not end up in a name.
constexpr const char* kGeocoderMarker = "GEOCODER";
constexpr const char* kFollowMeCode = "Current location";

// A report held while the position is being geocoded.
struct HeldReport {
    TodayViewController::Text code;
    TodayViewController::Text codeW;
    TodayViewController::Text codeF;
    TodayViewController::Text name;
    TodayViewController::Text state;
};

bool isGeocoderReport(const TodayViewController::Text& state)
{
    return state && *state == kGeocoderMarker;
}

} // namespace

// A report goes straight to locationNameChangedEx if it is for a fixed location, is itself the
// geocoder's answer, or disableAPPLEGEO holds. Otherwise it is dropped unless a position still
// awaits geocoding; then it is held on a one-shot timer and replaces a report held before.
void TodayViewController::locationNameChanged(
    const Text& code, const Text& codeW, const Text& codeF, const Text& name, const Text& state)
{
    auto cfg = cfgService::sharedCfgService();
    if (!cfgService::isFollowByLocation(code) || isGeocoderReport(state) || cfgService::disableAPPLEGEO(cfg.get())) {
        locationNameChangedEx(code, codeW, codeF, name, state);
        return;
    }
    if (!cfg->getLastKnownLocationRequiresGeocoding())
        return;
    gotGeocodedName(widgetLocation().name);
    stopGeocoderTimer();
    auto controller = self();
    m_pGeocoderTimer = zx::Timer::scheduled(
        kGeocoderHoldSeconds, false,
        [controller](zx::Timer& timer) { controller->locationNameChangedExDelayed(timer.shared_from_this()); },
        HeldReport { code, codeW, codeF, name, state });
}

void TodayViewController::locationNameChangedExDelayed(const std::shared_ptr<zx::Timer>& timer)
{
    m_pGeocoderTimer.reset();
    // The caller's shared pointer keeps the timer, and the report inside it, alive after the
    // member is reset. This form of any_cast gives null instead of throwing when the timer carries
    // another type.
    const auto* report = timer ? std::any_cast<HeldReport>(&timer->userInfo()) : nullptr;
    if (!report)
        return;
    locationNameChangedEx(report->code, report->codeW, report->codeF, report->name, report->state);
}

// With a US codeW, "Springfield" and state "IL" become "Springfield, IL". A feed report ends early
// unless it has a name and the widget shows the current location; a geocoder answer goes on even
// then, to clear the pending flag.
void TodayViewController::locationNameChangedEx(
    const Text& code, const Text& codeW, const Text& codeF, const Text& name, const Text& state)
{
    auto cfg = cfgService::sharedCfgService();
    bool geocoder = isGeocoderReport(state);
    Text region = state && !geocoder ? state : std::nullopt;
    Text newName = name;
    if (name && region && cfgService::isUS(codeW, cfg.get()))
        newName = zx::format("%@, %@", *name, *region);
    int target = widgetLocationIndex();
    if (newName && cfg->getCurrentLocationIndex() == target)
        gotGeocodedName(newName);
    else if (!geocoder)
        return;
    target = widgetLocationIndex();
    if (target < 0)
        return;
    if (geocoder)
        cfg->setLastKnownLocationRequiresGeocoding(false);
    bool renamed = cfg->renameLocation(target, newName);
    // A geocoder answer has cleared the flag above, which needs saving even if the name stayed the
    // same.
    if (renamed || geocoder)
        cfg->savePrefsEx(true);
}

void TodayViewController::reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark)
{
    auto cfg = cfgService::sharedCfgService();
    if (cfgService::disableAPPLEGEO(cfg.get()) || !placemark)
        return;
    stopGeocoderTimer();
    if (!cfg->getLastKnownLocationRequiresGeocoding())
        return;
    Text base = placemark->locality;
    // The first field that is set wins, in this order, so a place without a locality can still be
    // named by its administrative area.
    for (const auto* field : { &placemark->subLocality, &placemark->subAdministrativeArea,
             &placemark->administrativeArea, &placemark->name }) {
        if (!base)
            base = *field;
    }
    Text name = base;
    if (base && placemark->ISOcountryCode == std::string("US") && placemark->administrativeArea)
        name = zx::format("%@, %@", *base, *placemark->administrativeArea);
    Text code = widgetLocation().code;
    // The marker makes locationNameChanged apply the answer at once, and keeps a second region
    // from being joined to "Cupertino, CA".
    locationNameChanged(std::string(kFollowMeCode), code, code, name, std::string(kGeocoderMarker));
}

// A held report is withdrawn: a newer report or a geocoder answer replaces it.
void TodayViewController::stopGeocoderTimer()
{
    if (!m_pGeocoderTimer)
        return;
    m_pGeocoderTimer->invalidate();
    m_pGeocoderTimer.reset();
}

void TodayViewController::gotGeocodedName(const Text& name)
{
    auto controller = self();
    zx::RunLoop::main().post([controller, name] {
        auto* label = controller->m_plblStatus_.get();
        if (!label)
            return;
        Text shown = controller->getLocationName();
        // Without a name, or with a notice to show, the line is what setStatusLine makes it.
        if (!shown || controller->m_strLoadNotice) {
            controller->setStatusLine(shown);
            return;
        }
        // A line without "-" has no status part to keep, so it becomes the bare name. Otherwise it
        // is rebuilt from the name and the stored status.
        if (label->text().find('-') == std::string::npos) {
            label->setText(name.value_or(""));
            return;
        }
        controller->setStatusLine(shown);
    });
}
