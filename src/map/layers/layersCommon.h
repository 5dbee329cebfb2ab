#pragma once

#include "i18n/CTessalyLanguage.h"

#include <string>

namespace map_layers_ui {

// Small helpers the map layers' screens share.

// An English user-visible text in the current language.
inline std::string translated(const std::string& english)
{
    return CTessalyLanguage::sharedLanguage()->translateFrom(english);
}

} // namespace map_layers_ui
