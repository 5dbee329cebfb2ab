/*
 * Lets layout bindings read and write the shared settings by key. Both directions resolve the key
 * through boundRow() and load the preferences before touching the value.
 */
#include "settings-kit/BoundSettingsStore.h"

#include "settings/SettingsTable.h"
#include "settings/cfgService.h"

#include "platform/base/NoDestructor.h"

namespace {

// Null for an unknown key, a family of keys or another type; a read then yields no value and a
// write is dropped silently.
const SettingRow* boundRow(const std::string& key)
{
    const SettingRow* row = SettingsTable::rowForKey(key);
    if (!row || row->family || (row->type != SettingType::Int && row->type != SettingType::Token))
        return nullptr;
    return row;
}

} // namespace

std::shared_ptr<BoundSettingsStore> BoundSettingsStore::shared()
{
    static zx::NoDestructor<std::shared_ptr<BoundSettingsStore>> store(std::make_shared<BoundSettingsStore>());
    return *store;
}

std::optional<int> BoundSettingsStore::boundValue(const std::string& key)
{
    const SettingRow* row = boundRow(key);
    if (!row)
        return std::nullopt;
    auto cfg = cfgService::sharedCfgService();
    cfg->loadPrefs();
    return cfg->intSetting(row->setting);
}

void BoundSettingsStore::setBoundValue(const std::string& key, int value)
{
    const SettingRow* row = boundRow(key);
    if (!row)
        return;
    auto cfg = cfgService::sharedCfgService();
    cfg->loadPrefs();
    cfg->setIntSetting(row->setting, value);
    cfg->savePrefs();
    // Posted last, so an observer reading the key back gets the new value.
    zx::NotificationCenter::defaultCenter().post(
        kChangedNotification, cfg.get(), { { kKeyInfo, zx::PlistValue(std::string(row->key)) } });
}
