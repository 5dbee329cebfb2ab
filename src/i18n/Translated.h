#pragma once

#include "i18n/CTessalyLanguage.h"

#include <string>
#include <string_view>

// An English user-visible text in the current language, through the shared
// translator: the one call screens make for a text they show, and the name
// the text extraction looks for.
inline std::string translated(std::string_view english)
{
    return CTessalyLanguage::sharedLanguage()->translateFrom(english);
}
// A null pointer counts as "".
inline std::string translated(const char* english)
{
    return CTessalyLanguage::sharedLanguage()->translateFrom(english);
}
inline std::string translated(const std::string& english)
{
    return CTessalyLanguage::sharedLanguage()->translateFrom(english);
}
