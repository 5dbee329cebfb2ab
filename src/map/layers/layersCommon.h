#pragma once

#include "i18n/Translated.h"
#include "settings/cfgService.h"

#include <string>

namespace map_layers_ui {

// Small helpers the map layers' screens share.

// An English user-visible text in the current language, its first letter a capital.
inline std::string capitalizedTranslation(const std::string& english)
{
    return cfgService::capitalizedString(translated(english)).value_or("");
}

} // namespace map_layers_ui
