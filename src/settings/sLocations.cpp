/*
 * Keeps an ordered list of shared location records, reads it from and writes it to one text, and
 * answers lookups by index, code, GUID, region or alert flag. New entries come in through the
 * parser and addLocation, which both refuse null, so the other methods dereference entries without
 * a check. Changes to the list, a code or a name raise the dirty flag, which stays up until
 * setM_blDirty(false). Lookups hand out the stored shared pointer, so a caller's change to the
 * record shows in the list.
 */
#include "settings/sLocations.h"

#include "platform/base/Log.h"
#include "platform/runtime/AppContext.h"
#include "settings/cfgService.h"
#include "settings/cfgText.h"
#include "settings/ewtWidgetType.h"

#include <algorithm>
#include <cctype>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes must be compared first, because std::equal takes its length from a alone and would
    // read past the end of a shorter b. The casts matter too: std::tolower is undefined for a
    // negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The follow-me test on a stored code. The list tests its own codes directly rather
// than through the store's class operation, which may look identifiers up in the
// shared store and so take another store's lock.
bool isFollowByCode(const sLocation::Text& code)
{
    return code && cfgText::contains(*code, "Current location");
}

} // namespace

void sLocations::setAsXMLString(const Text& text)
{
    // The old entries go before the text is looked at, so absent or empty text leaves an empty
    // list rather than the previous one.
    m_arrLocations.clear();
    if (!text || text->empty())
        return;
    std::string_view rest = *text;
    while (!rest.empty()) {
        size_t end = rest.find("/>");
        if (end == std::string_view::npos)
            break; // a record cut short
        // The piece runs up to, but not including, "/>", so the first one still carries the
        // leading "<sl>". After the last record only "</sl>" remains; it holds no "/>", and the
        // loop ends there.
        std::string_view piece = rest.substr(0, end);
        if (cfgText::contains(piece, "=")) {
            if (auto location = sLocation::initFromxml(piece))
                m_arrLocations.push_back(std::move(location));
        }
        rest.remove_prefix(end + 2);
    }
}

std::string sLocations::getAsXMLString() const
{
    std::string text;
    // The size is only an estimate that saves reallocations: three locations reserve 16 + 3 * 512
    // = 1552 bytes, and longer text still grows as needed.
    text.reserve(16 + m_arrLocations.size() * 512);
    text = "<sl>";
    for (const Location& location : m_arrLocations)
        text += location->getAsXMLString();
    text += "</sl>";
    return text;
}

sLocations::Location sLocations::getLocation(int index) const
{
    return inRange(index) ? m_arrLocations[index] : nullptr;
}

int sLocations::getLocationIndex(const Text& codeOrGUID) const
{
    if (!codeOrGUID)
        return -1;
    // The argument's form picks the key once for the whole search: a GUID is compared with GUIDs,
    // anything else with codes. The comparison is exact, and with duplicates the first entry wins.
    bool byGUID = sLocation::isStringGUID(codeOrGUID);
    for (int i = 0; i < count(); ++i) {
        const sLocation& location = *m_arrLocations[i];
        Text code = location.m_pCode();
        // An entry without a code is passed over even when the search is by GUID, so it can't be
        // found by either key.
        if (!code)
            continue;
        Text key = byGUID ? location.m_pGUID() : code;
        if (key && *key == *codeOrGUID)
            return i;
    }
    return -1;
}

// Does the same search as getLocationIndex, but ignores letter case, so "usny" finds "USNY" here
// and not there.
int sLocations::getPositionForLocation(const Text& codeOrGUID) const
{
    if (!codeOrGUID)
        return -1;
    bool byGUID = sLocation::isStringGUID(codeOrGUID);
    for (int i = 0; i < count(); ++i) {
        const sLocation& location = *m_arrLocations[i];
        Text code = location.m_pCode();
        if (!code)
            continue;
        Text key = byGUID ? location.m_pGUID() : code;
        if (key && equalsIgnoringCase(*key, *codeOrGUID))
            return i;
    }
    return -1;
}

int sLocations::countUSLocations() const
{
    return static_cast<int>(std::count_if(
        m_arrLocations.begin(), m_arrLocations.end(), [](const Location& location) { return location->isUS(); }));
}

sLocations::Location sLocations::getUSLocation(int n) const
{
    // A cheap early exit: there can't be more matches than entries. An n between the number of
    // matches and the size of the list passes this test and ends at the final nullptr.
    if (n < 0 || n >= count())
        return nullptr;
    for (const Location& location : m_arrLocations) {
        // The short circuit means n drops only on a match. With US, other, US and n = 1, the first
        // entry lowers n to 0, the second leaves it alone and the third is returned.
        if (location->isUS() && n-- == 0)
            return location;
    }
    return nullptr;
}

namespace {

// Shared by the count and the n-th lookup below so that both number the same entries. It also
// takes locations for which isEU() holds.
bool isUSOrFollowBy(const sLocation& location)
{
    return location.isUS() || location.isEU() || isFollowByCode(location.m_pCode());
}

} // namespace

int sLocations::countUSLocationsAndFollowBy() const
{
    return static_cast<int>(std::count_if(m_arrLocations.begin(), m_arrLocations.end(),
        [](const Location& location) { return isUSOrFollowBy(*location); }));
}

sLocations::Location sLocations::getUSLocationAndFollowBy(int n) const
{
    if (n < 0 || n >= count())
        return nullptr;
    for (const Location& location : m_arrLocations) {
        if (isUSOrFollowBy(*location) && n-- == 0)
            return location;
    }
    return nullptr;
}

bool sLocations::addLocation(Location location)
{
    // The null test has to come first, since the code is read through the pointer. Duplicates are
    // not looked for: a code already in the list is appended again, and index lookups keep finding
    // the earlier entry.
    if (!location || !sLocation::isUsableCode(location->m_pCode()))
        return false;
    m_arrLocations.push_back(std::move(location));
    m_blDirtyFlag = true;
    return true;
}

void sLocations::deleteLocation(int index)
{
    if (!inRange(index))
        return;
    m_arrLocations.erase(m_arrLocations.begin() + index);
    m_blDirtyFlag = true;
}

void sLocations::reorderLocations(int from, int to)
{
    if (!inRange(from) || !inRange(to))
        return;
    // This copy of the pointer keeps the record alive while its slot is erased.
    Location moved = m_arrLocations[from];
    m_arrLocations.erase(m_arrLocations.begin() + from);
    // The target index is where the entry ends up, counted after the removal. Moving 0 to 2 in A,
    // B, C, D gives B, C, D and then B, C, A, D. The largest valid index equals the size of the
    // shortened list, so the insert becomes an append.
    m_arrLocations.insert(m_arrLocations.begin() + to, std::move(moved));
    m_blDirtyFlag = true;
}

void sLocations::replaceCodeForLocation(int index, const std::string& code)
{
    if (!inRange(index) || !sLocation::isUsableCode(code))
        return;
    m_blDirtyFlag = true;
    m_arrLocations[index]->setM_pCode(code);
}

// Returns true only when an earlier name was replaced by a different one, and only then marks the
// location as edited. A first name is stored too, but gives false.
bool sLocations::renameLocation(int index, const Text& name)
{
    if (!name || !inRange(index))
        return false;
    m_blDirtyFlag = true;
    sLocation& location = *m_arrLocations[index];
    // Has to be read before the setter runs, as the comparison below needs the old name.
    Text previous = location.m_pName();
    location.setM_pName(name);
    // Compared as kept: a name that differs only in controls it loses is no change.
    if (!previous || previous == location.m_pName())
        return false;
    location.setM_blEdited(true);
    return true;
}

bool sLocations::getBadgeForLocation(int index) const
{
    return inRange(index) && m_arrLocations[index]->m_blBadge();
}

bool sLocations::getWidgetForLocation(int index) const
{
    return inRange(index) && m_arrLocations[index]->m_blWidget();
}

bool sLocations::getPushAlertForLocation(int index) const
{
    if (!inRange(index))
        return false;
    const sLocation& location = *m_arrLocations[index];
    // An alert counts as on through either the flag or a slot number; -1 means the location holds
    // no slot.
    return location.m_blPushAlert() || location.m_lPushAlertPosition() != -1;
}

// Gives a flag to at most one location. Turning it on clears it on every entry, the target
// included, and then sets the target; turning it off touches the target alone. With the flag on
// entry 0, a call for entry 2 with true leaves only entry 2 set. The public setters differ only in
// the member function they pass.
void sLocations::setExclusive(int index, bool value, void (sLocation::*setter)(bool))
{
    if (!inRange(index))
        return;
    if (value) {
        for (const Location& location : m_arrLocations)
            ((*location).*setter)(false);
    }
    ((*m_arrLocations[index]).*setter)(value);
}

void sLocations::setBadgeForLocation(int index, bool badge)
{
    setExclusive(index, badge, &sLocation::setM_blBadge);
}

void sLocations::setPushAlertForLocation(int index, bool alert)
{
    setExclusive(index, alert, &sLocation::setM_blPushAlert);
}

void sLocations::setWidgetForLocation(int index, bool widget)
{
    setExclusive(index, widget, &sLocation::setM_blWidget);
}

void sLocations::setWatchForLocation(int index, bool watch)
{
    setExclusive(index, watch, &sLocation::setM_blWatch);
}

void sLocations::setPressureAlertForLocation(int index, bool alert)
{
    setExclusive(index, alert, &sLocation::setM_blPressureAlert);
}

void sLocations::setPushAlertForLocationEx(int index, int slot, bool alert)
{
    if (!inRange(index))
        return;
    if (alert) {
        for (const Location& location : m_arrLocations) {
            // A slot has one holder, so whoever has it gives it up before the target takes it. If
            // entry 0 holds slot 1 and entry 2 asks for it, entry 0 drops to -1 and entry 2 gets
            // 1.
            if (location->m_lPushAlertPosition() == slot) {
                location->setM_lPushAlertPosition(-1);
                location->setM_blPushAlert(false);
            }
            // Slot 0 is also expressed by the plain flag, so taking it clears that flag
            // everywhere, even on entries without a slot number.
            if (slot == 0)
                location->setM_blPushAlert(false);
        }
    }
    sLocation& target = *m_arrLocations[index];
    if (alert)
        target.setM_lPushAlertPosition(slot);
    // Only slot 0 raises the flag. The other slots are known by their number alone, which is how
    // getLocationWithPushAlertEx looks them up.
    target.setM_blPushAlert(slot == 0 ? alert : false);
}

sLocations::Text sLocations::getRadarRegionForLocation(int index) const
{
    return inRange(index) ? m_arrLocations[index]->m_pstrRadarRegion() : std::nullopt;
}

void sLocations::setRadarRegionForLocation(int index, const Text& region)
{
    if (inRange(index))
        m_arrLocations[index]->setM_pstrRadarRegion(region);
}

void sLocations::invalidateCurrentLocation() const
{
    // Widgets leave here; only the application itself passes the call on.
    if (cfgService::getWidgetType() != ewtApplication)
        return;
    InvalidateLocationHook hook = zx::appHook(&Hooks::invalidateLocation);
    for (const Location& location : m_arrLocations) {
        Text code = location->m_pCode();
        // Passing this test also proves that the code has a value, which the dereferences below
        // rely on.
        if (!isFollowByCode(code))
            continue;
        if (hook)
            hook(*code);
        else
            zx::logWarning("no weather service to invalidate %@", code->c_str());
    }
}

int sLocations::getCurrentLocationIndex() const
{
    return findFirstIndex([](const sLocation& location) { return isFollowByCode(location.m_pCode()); });
}

bool sLocations::hasFollowByLocations() const
{
    return getCurrentLocationIndex() >= 0;
}

sLocations::Location sLocations::findFirst(const std::function<bool(const sLocation&)>& test) const
{
    int index = findFirstIndex(test);
    return index >= 0 ? m_arrLocations[index] : nullptr;
}

int sLocations::findFirstIndex(const std::function<bool(const sLocation&)>& test) const
{
    for (int i = 0; i < count(); ++i) {
        if (test(*m_arrLocations[i]))
            return i;
    }
    return -1;
}

sLocations::Location sLocations::getLocationWithPushAlertEx(int slot) const
{
    // A negative slot means no particular alert: the first location is returned whatever its
    // flags, or nullptr when the list is empty.
    if (slot < 0)
        return getLocation(0);
    if (slot == 0)
        return findFirst([](const sLocation& location) { return location.m_blPushAlert(); });
    return findFirst([slot](const sLocation& location) { return location.m_lPushAlertPosition() == slot; });
}
