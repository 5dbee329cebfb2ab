#pragma once

#include "settings/SettingsTable.h"
#include "settings/cfgService.h"

// Takes every value a row of the settings table declares out of the store (the
// members of a family too), so that each reads its default again; the saved
// locations and values no row declares stay. A fixture that starts from the
// defaults calls it, so that a new row needs no fixture changed.
inline void resetEverySetting(cfgService& cfg)
{
    cfg.withLock([&cfg] {
        auto values = cfg.dictionarySnapshot();
        if (!values)
            return;
        for (const auto& [key, value] : *values) {
            if (SettingsTable::rowForKey(key))
                cfg.removeValueForKey(key);
        }
    });
}
