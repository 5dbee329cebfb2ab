#pragma once

// For tests: the language the system prefers, and its locale, as a test sets
// them; the translator forgets the language it settled on, so that the next
// text is translated into the new one.

#include "i18n/CTessalyLanguage.h"

#include <optional>
#include <string>
#include <vector>

// The system prefers `code` ("de", "pt-BR").
inline void useLanguage(const std::string& code)
{
    CTessalyLanguage::setPreferredLanguagesProvider([code] { return std::vector<std::string> { code }; });
    CTessalyLanguage::resetCache();
}

// The same, with the system's locale identifier ("de_DE").
inline void useLanguage(const std::string& code, const std::string& locale)
{
    CTessalyLanguage::setPreferredLanguagesProvider([code] { return std::vector<std::string> { code }; });
    CTessalyLanguage::setLocaleIdentifierProvider([locale] { return std::optional<std::string>(locale); });
    CTessalyLanguage::resetCache();
}
