#pragma once

#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include <optional>
#include <string>

namespace map_ui {

// Small helpers the map pages and their settings screens share.

// The pages measure in points of the reference layout; s() turns such a
// length into points of this screen.
inline double s(double length)
{
    return cfgService::scaleX(static_cast<float>(length));
}

// The name of the saved location a page shows, found by the key the page was
// made with (its GUID, else its code), whatever form the GUID takes; empty
// when the location is gone.
inline std::string savedLocationName(cfgService& cfg, const std::optional<std::string>& key)
{
    if (!key)
        return {};
    for (int i = 0; i < cfg.count(); ++i) {
        auto saved = cfg.getLocation(i);
        if (saved && (saved->m_pGUID() == key || saved->m_pCode() == key))
            return saved->m_pName().value_or("");
    }
    return {};
}

} // namespace map_ui
