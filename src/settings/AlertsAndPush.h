#pragma once

#include <optional>
#include <string>
#include <vector>

class cfgService;

// The weather-alert types the user leaves out of the alert map (kind 0) and
// out of push notifications (kind 1), one by one or a whole group at a time,
// and the push choices that are more than a plain setting. It reads and writes
// its rows of the settings table through the store it serves. A base of
// cfgService, so reached through it (cfgService::isAlertExcluded(),
// cfgService::pushFormat2()).
class AlertsAndPush {
public:
    using Text = std::optional<std::string>;

    // ---- Alert-type exclusion lists (kind 0 map, 1 push) ---------------------------

    Text getExcludedAlerts(int kind);
    void setExcludedAlerts(int kind, const Text& value);
    void setMapAlerts(const Text& value);
    static std::vector<int> strVectorToArrayRetained(const Text& text);
    bool isAlertExcluded(int kind, int alertID);
    bool isAlertExcluded(int alertID);
    int getAlertTypePartiallyExcluded(int kind, int groupEntry);
    int getAlertTypePartiallyExcluded(int groupEntry);
    void updateExcludedAlerts(int kind, int alertID, bool blAdd);
    void updateExcludedMapAlerts(int alertID, bool blAdd);
    static std::string alertType2String(int group);

    // ---- Push notifications --------------------------------------------------------

    void setPushValueType(int type);
    static int pushFormat2(int temperature);

protected:
    explicit AlertsAndPush(cfgService& store)
        : m_store(store)
    { }

private:
    std::vector<int> excludedList(int kind);
    void storeExcludedList(int kind, const std::vector<int>& list);

    cfgService& m_store;
};
