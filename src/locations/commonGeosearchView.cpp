/*
 * Turns the record picked in a place or station search into saved locations.
 * geoNamesSearchController reads codes, name, state and coordinates into pending members, then
 * either saves one location directly or opens the provider dialog, whose answer arrives later
 * through alertViewDidDismissWithButtonIndex. Both ways build the location with makeLocation from
 * the pending members and end in done(). A record overwrites only the members it has keys for, so
 * a screen that is reused calls prepareForLocationSearch between searches.
 */
#include "locations/commonGeosearchView.h"

#include "controls/PaneAlertView.h"
#include "feeds/iconService.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/ewpProvider.h"

#include "platform/ui/NavigationController.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

const char* const kChooseTitle = "Choose the provider";
const char* const kChooseMessage = "There are two independent providers for this location. The providers are using "
                                   "different weather models so the accuracy may vary.";

// A key that is present with empty text still yields a value, so an else-if chain built on this
// stops at it: an empty "W" hides "code" and "station".
std::optional<std::string> value(const GeoNameRecord& record, const char* key)
{
    auto it = record.find(key);
    return it == record.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// A code of the reply, when it is one a saved location may carry.
std::optional<std::string> acceptableCode(const std::optional<std::string>& code)
{
    if (!code || !commonGeosearchView::isAcceptableCode(*code))
        return std::nullopt;
    return code;
}

// Single-character codes count as no code: "S" is dropped, while "41001" passes.
bool usable(const std::optional<std::string>& code)
{
    return code && code->size() >= 2;
}

// A coordinate of the reply, read in single precision as the service sends it.
std::optional<double> coordinate(const GeoNameRecord& record, const char* key)
{
    auto text = value(record, key);
    if (!text)
        return std::nullopt;
    // Going through float changes the digits: "40.8" becomes about 40.7999992 as a double, so
    // compare with 40.8f, not 40.8.
    return static_cast<double>(std::strtof(text->c_str(), nullptr));
}

} // namespace

commonGeosearchView::commonGeosearchView() = default;

commonGeosearchView::commonGeosearchView(std::string layoutName)
{
    setNibName(std::move(layoutName));
}

commonGeosearchView::~commonGeosearchView()
{
    // The dialog is shared and holds this screen as its delegate, so the link is cut here in case
    // the dialog outlives the screen.
    if (m_providerDialog)
        m_providerDialog->setDelegate(nullptr);
}

bool commonGeosearchView::isAcceptableCode(const std::string& code)
{
    if (code.empty() || code.size() > 64 || code.find("..") != std::string::npos)
        return false;
    // The unsigned type matters: std::isalnum is undefined for a negative char, which bytes above
    // 127 would be where char is signed.
    for (unsigned char c : code) {
        bool allowed
            = std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == ':' || c == ';' || c == ',' || c == '+';
        if (!allowed)
            return false;
    }
    return true;
}

void commonGeosearchView::clearPending()
{
    m_code1.reset();
    m_code2.reset();
    m_name.reset();
    // Infinity stands for "not given", since 0 is a real latitude and longitude.
    m_lat = kNoCoordinate;
    m_lon = kNoCoordinate;
}

void commonGeosearchView::prepareForLocationSearch()
{
    clearPending();
    // -1 means no override. Any other value names the type given to stations and also turns the
    // provider dialog off.
    m_overrideType = -1;
}

std::string commonGeosearchView::geoNamesUserIDForSearchController(XPGeoNamesSearchController&)
{
    return cfgService::getAppID();
}

void commonGeosearchView::geoNamesSearchController(
    XPGeoNamesSearchController*, const std::optional<GeoNameRecord>& result)
{
    // Reset for each result, so the type of an earlier station does not stick to a place chosen
    // next.
    m_locationType = 0;
    if (!result) {
        // With the codes cleared, saveSingleLocation finds nothing to save and only closes the
        // screen.
        clearPending();
        saveSingleLocation();
        return;
    }
    const GeoNameRecord& record = *result;
    if (auto code = value(record, "F"))
        m_code2 = acceptableCode(code);
    else if (auto foreca = value(record, "codeForeca"))
        m_code2 = acceptableCode(foreca);
    if (auto code = value(record, "W")) {
        m_code1 = acceptableCode(code);
    } else if (auto other = value(record, "code")) {
        m_code1 = acceptableCode(other);
    } else if (auto station = value(record, "station")) {
        m_code1 = acceptableCode(station);
        // A station has one code, so it fills both slots and replaces whatever an earlier place
        // left there. Its type is the override, or 1 without one.
        m_code2 = m_code1;
        m_locationType = m_overrideType != -1 ? m_overrideType : 1;
    }
    if (auto name = value(record, "N"))
        m_name = name;
    else if (auto other = value(record, "name"))
        m_name = other;
    else if (auto full = value(record, "FullName"))
        m_name = cfgService::processBuoyFullName(full);
    // Only U.S. places get the state: "Albany" with "NY" becomes "Albany,NY", while an Australian
    // "Albany" with "WA" stays as it is.
    auto state = value(record, "S");
    if (m_name && state && value(record, "C") == std::optional<std::string>("U.S."))
        m_name = *m_name + "," + *state;
    // The lower-case pair is read second and wins: "Lat" 40.7 with "lat" 40.8 gives 40.8. Each key
    // counts alone, so a lone "Lon" is still used.
    for (auto [latKey, lonKey] : { std::pair { "Lat", "Lon" }, std::pair { "lat", "lon" } }) {
        if (auto lat = coordinate(record, latKey))
            m_lat = *lat;
        if (auto lon = coordinate(record, lonKey))
            m_lon = *lon;
    }
    // The choice is offered only when both codes passed the check and no override is set. The
    // pending members must then stay untouched until the dialog is answered.
    if (m_overrideType == -1 && m_code1 && !m_code1->empty() && m_code2 && !m_code2->empty()) {
        askForProvider();
        return;
    }
    saveSingleLocation();
}

// Coordinates are set only when the record gave them; otherwise the location keeps what
// sLocation::init left.
std::shared_ptr<sLocation> commonGeosearchView::makeLocation(const std::string& code, const std::string& name) const
{
    auto location = sLocation::init(code, name);
    if (m_lat != kNoCoordinate)
        location->setM_dCustomLat(m_lat);
    if (m_lon != kNoCoordinate)
        location->setM_dCustomLon(m_lon);
    location->setM_eltLocationType(m_locationType);
    return location;
}

void commonGeosearchView::saveSingleLocation()
{
    // The second code is preferred: a record with "SZXX0006" in "W" and "100002661552" in "F" is
    // saved under the latter when no dialog is asked for.
    std::optional<std::string> code = usable(m_code2) ? m_code2 : usable(m_code1) ? m_code1 : std::nullopt;
    if (!code) {
        done();
        return;
    }
    // A result without a name still needs one to be listed.
    auto location = makeLocation(*code, m_name && !m_name->empty() ? *m_name : "Location");
    // A derived screen that returns true has taken the location, and the saved list is left alone.
    if (!locationSelected(location)) {
        auto cfg = cfgService::sharedCfgService();
        // The order is load, add, save, so the new location joins the stored list.
        cfg->loadPrefs();
        m_locationWasAdded = true;
        cfg->addLocation(location);
        cfg->savePrefs();
    }
    done();
}

// The provider's name on its button, in the interface language.
std::string commonGeosearchView::providerTitle(int provider)
{
    return CTessalyLanguage::sharedLanguage()->translateFrom(provider == ewpUS ? "U.S. Weather" : "World Weather");
}

std::shared_ptr<PaneAlertView> commonGeosearchView::makeProviderDialog(int tag)
{
    auto language = CTessalyLanguage::sharedLanguage();
    auto dialog = std::make_shared<PaneAlertView>(
        language->translateFrom(kChooseTitle), language->translateFrom(kChooseMessage), this);
    dialog->setTag(tag);
    dialog->setBlurStyle(1);
    dialog->setStyle(0);
    dialog->setButtonLayout(1);
    // Held so that the destructor and closeProviderDialog can detach it. The caller still has to
    // add the buttons and show it.
    m_providerDialog = dialog;
    return dialog;
}

void commonGeosearchView::closeProviderDialog()
{
    if (m_providerDialog)
        m_providerDialog->setDelegate(nullptr);
    m_providerDialog.reset();
}

void commonGeosearchView::askForProvider()
{
    auto dialog = makeProviderDialog(kProviderDialogTag);
    auto language = CTessalyLanguage::sharedLanguage();
    // The button order depends on m_code1, and answerProviderDialog repeats the same test to map
    // an index back to a code. Change both together.
    bool us = cfgService::isUS(m_code1);
    int first = us ? 1 : 2;
    int second = us ? 2 : 1;
    dialog->addButtonOnPlate(providerTitle(first), iconService::providerImageNameForButton(first));
    dialog->addButtonOnPlate(providerTitle(second), iconService::providerImageNameForButton(second));
    dialog->addButtonWithTitle(language->translateFrom("Add both"));
    dialog->show();
}

void commonGeosearchView::alertViewDidDismissWithButtonIndex(PaneAlertView& dialog, int index)
{
    // This dialog is told apart by its title and is handled before any tag is looked at.
    if (dialog.title() == "Twitter") {
        m_blReturnToCurrentPage = true;
        return;
    }
    if (dialog.tag() != kProviderDialogTag)
        return;
    // Closed without a choice (Escape): the search stays where it was.
    if (index < 0) {
        closeProviderDialog();
        return;
    }
    // Only the index is passed on, because closing drops the screen's hold on the dialog and the
    // reference may not outlive that.
    answerProviderDialog(index);
}

void commonGeosearchView::answerProviderDialog(int index)
{
    closeProviderDialog();
    if (!m_name)
        m_name = "Location";
    bool us = cfgService::isUS(m_code1);
    // The provider shown first, then the other.
    const std::optional<std::string>& firstCode = us ? m_code1 : m_code2;
    const std::optional<std::string>& secondCode = us ? m_code2 : m_code1;
    // Index 0 or 1 picks one code and 2 picks both in button order. Any other index leaves the
    // list empty, so nothing is added but the screen still closes.
    std::vector<std::optional<std::string>> codes;
    if (index == 0)
        codes = { firstCode };
    else if (index == 1)
        codes = { secondCode };
    else if (index == 2)
        codes = { firstCode, secondCode };
    auto cfg = cfgService::sharedCfgService();
    for (auto& code : codes) {
        if (!code)
            continue;
        // Each code gets its own round of load, add and save, so with "Add both" the second round
        // starts from a list already saved with the first.
        cfg->loadPrefs();
        m_locationWasAdded = true;
        cfg->addLocation(makeLocation(*code, *m_name));
        cfg->savePrefs();
    }
    done();
}

void commonGeosearchView::done()
{
    if (auto* navigation = navigationController()) {
        navigation->popToRootViewControllerAnimated(true);
        return;
    }
    dismissViewControllerAnimated(true);
}
