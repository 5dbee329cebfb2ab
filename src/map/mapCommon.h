#pragma once

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include <string>

namespace map_ui {

// Small helpers the map pages and their settings screens share.

// The pages measure in points of the reference layout; s() turns such a
// length into points of this screen.
inline double s(double length)
{
    return cfgService::scaleX(static_cast<float>(length));
}

// An English user-visible text in the current language.
inline std::string translated(const char* text)
{
    return CTessalyLanguage::sharedLanguage()->translateFrom(text);
}

} // namespace map_ui
