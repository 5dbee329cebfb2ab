#pragma once

#include "platform/ui/SettingBindings.h"

#include <memory>

// The settings store as the layout files' bindings see it: a whole-number or
// token setting by its key in the settings file (SettingsRows.inc), read from
// the shared store once it has (re)loaded the settings. A change is stored,
// saved (file, widgets and watch) and announced
// (BoundValueStore::kChangedNotification, the store as its object). Settings
// of other kinds and families of keys are not offered.
class BoundSettingsStore : public zx::BoundValueStore {
public:
    static std::shared_ptr<BoundSettingsStore> shared();

    std::optional<int> boundValue(const std::string& key) override;
    void setBoundValue(const std::string& key, int value) override;
};
