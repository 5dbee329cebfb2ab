/*
 * Keeps the excluded alert types of the map and of push as two comma-separated texts in the
 * settings store. Each read parses the text afresh. An update parses, edits and writes it back
 * under the store's lock, and keeps a group entry from standing beside its own members. The
 * remaining functions name the alert groups and turn push choices into stored or sent numbers.
 */
#include "settings/AlertsAndPush.h"

#include "settings/IAlertTypeTable.h"
#include "settings/cfgService.h"
#include "settings/cfgText.h"
#include "settings/ewtWidgetType.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int kMapList = 0;
constexpr int kPushList = 1;
// A whole group is stored as this base plus its number, so group 3 is entry 1003. Single alert IDs
// must stay below it, since updateExcludedAlerts takes anything from 1000 up as a group.
constexpr int kGroupEntryBase = 1000;

std::optional<Setting> listSetting(int kind)
{
    if (kind == kMapList)
        return Setting::ExcludedMapAlerts;
    if (kind == kPushList)
        return Setting::ExcludedPushAlerts;
    // An unknown kind has no row, which makes setExcludedAlerts do nothing.
    return std::nullopt;
}

// ASCII punctuation as the scanner of the stored lists skips it ("$+<=>^`|~" are
// symbols, not punctuation, and stay in a token).
bool isPunctuation(char c)
{
    return std::string_view("!\"#%&'()*,-./:;?@[\\]_{}").find(c) != std::string_view::npos;
}

std::vector<int> groupMembers(const IAlertTypeTable& table, int group)
{
    std::vector<int> members;
    int count = table.getCountByType(group);
    for (int i = 0; i < count; ++i)
        members.push_back(table.getIDByType(group, i));
    return members;
}

bool listed(const std::vector<int>& list, int entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

void removeAll(std::vector<int>& list, int entry)
{
    std::erase(list, entry);
}

} // namespace

AlertsAndPush::Text AlertsAndPush::getExcludedAlerts(int kind)
{
    if (kind == kMapList)
        return m_store.getMapAlerts();
    if (kind == kPushList)
        return m_store.textSetting(Setting::ExcludedPushAlerts);
    return std::nullopt;
}

void AlertsAndPush::setExcludedAlerts(int kind, const Text& value)
{
    if (auto setting = listSetting(kind))
        m_store.setTextSetting(*setting, value);
}

void AlertsAndPush::setMapAlerts(const Text& value)
{
    setExcludedAlerts(kMapList, value);
}

std::vector<int> AlertsAndPush::strVectorToArrayRetained(const Text& text)
{
    std::vector<int> numbers;
    if (!text)
        return numbers;
    std::string_view rest = *text;
    while (true) {
        // Separators are skipped in runs, so neither the trailing comma nor doubled ones produce
        // an entry.
        while (!rest.empty() && isPunctuation(rest.front()))
            rest.remove_prefix(1);
        if (rest.empty())
            break;
        // The first character is not a separator here, so the token has at least one character and
        // the loop always moves on.
        size_t end = 0;
        while (end < rest.size() && !isPunctuation(rest[end]))
            ++end;
        numbers.push_back(cfgText::intValue(rest.substr(0, end)));
        rest.remove_prefix(end);
    }
    return numbers;
}

std::vector<int> AlertsAndPush::excludedList(int kind)
{
    return strVectorToArrayRetained(getExcludedAlerts(kind));
}

void AlertsAndPush::storeExcludedList(int kind, const std::vector<int>& list)
{
    // The row is cleared rather than left holding an empty text.
    if (list.empty()) {
        setExcludedAlerts(kind, std::nullopt);
        return;
    }
    std::string text;
    // The list 5, 1003 becomes "5,1003,".
    for (int entry : list)
        text += cfgText::fromInt(entry) + ",";
    setExcludedAlerts(kind, text);
}

bool AlertsAndPush::isAlertExcluded(int kind, int alertID)
{
    return listed(excludedList(kind), alertID);
}

bool AlertsAndPush::isAlertExcluded(int alertID)
{
    return isAlertExcluded(kMapList, alertID);
}

int AlertsAndPush::getAlertTypePartiallyExcluded(int kind, int groupEntry)
{
    if (cfgService::getWidgetType() != ewtApplication)
        return 2;
    std::vector<int> list = excludedList(kind);
    if (listed(list, groupEntry))
        return 2;
    std::vector<int> members = groupMembers(*IAlertTypeTable::shared(), groupEntry - kGroupEntryBase);
    // Without this return, zero matches out of zero members would count as fully excluded.
    if (members.empty())
        return 0;
    // With "30,31," stored and members 30, 31 and 32, two of three match and the answer is 1,
    // partly excluded.
    auto count = std::count_if(members.begin(), members.end(), [&](int id) { return listed(list, id); });
    if (count == static_cast<long>(members.size()))
        return 2;
    return count > 0 ? 1 : 0;
}

int AlertsAndPush::getAlertTypePartiallyExcluded(int groupEntry)
{
    return getAlertTypePartiallyExcluded(kMapList, groupEntry);
}

void AlertsAndPush::updateExcludedAlerts(int kind, int alertID, bool blAdd)
{
    if (cfgService::getWidgetType() != ewtApplication)
        return;
    auto table = IAlertTypeTable::shared();
    // One read-modify-write under the lock, so two updates cannot lose each other.
    auto lock = m_store.lockLoaded();
    std::vector<int> list = excludedList(kind);
    if (blAdd) {
        if (!listed(list, alertID))
            list.push_back(alertID);
    } else {
        removeAll(list, alertID);
    }
    // Members go in both directions: an added group entry covers them, and a removed group must
    // leave none of them excluded.
    if (alertID >= kGroupEntryBase) {
        for (int member : groupMembers(*table, alertID - kGroupEntryBase))
            removeAll(list, member);
    } else if (blAdd) {
        // Adding 31 to "1003," leaves "31,", so the group's other members are no longer excluded.
        removeAll(list, kGroupEntryBase + table->getTypeByID(alertID));
    }
    storeExcludedList(kind, list);
}

void AlertsAndPush::updateExcludedMapAlerts(int alertID, bool blAdd)
{
    updateExcludedAlerts(kMapList, alertID, blAdd);
}

std::string AlertsAndPush::alertType2String(int group)
{
    static constexpr const char* names[] = { "T-storms & tornadoes", "Hurricane & tropical", "Flood", "Winter", "Snow",
        "Ice", "Freezing", "Fog", "Fire", "Wind", "Coastal", "Marine", "Earthquakes", "Other", "Custom..." };
    // 14 is the index of the last name; the bound must change together with the table.
    if (group < 0 || group > 14)
        return {};
    return names[group];
}

void AlertsAndPush::setPushValueType(int type)
{
    // Anything but the felt temperature is the temperature.
    m_store.setIntSetting(Setting::PushValueType, type == 2 ? 2 : 1);
}

// Turns a negative temperature into a positive number by a negative factor. The Indian locale is
// checked first, so its factor holds for every negative value: -25 gives 2500000 there and 25000
// elsewhere.
int AlertsAndPush::pushFormat2(int temperature)
{
    if (temperature >= 0)
        return temperature;
    if (ITextTranslator::shared()->isIndianLocale())
        return temperature * -100000;
    if (temperature < -19)
        return temperature * -1000;
    return temperature * -1000000;
}
