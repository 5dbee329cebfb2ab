/*
 * Derives both locale facts by searching the locale identifier for a fixed piece; an empty
 * identifier counts as metric.
 */
#include "settings/IdentityTranslator.h"

#include "platform/base/Locale.h"

bool IdentityTranslator::isMetric()
{
    std::string identifier = zx::Locale::current().identifier();
    return identifier.empty() || identifier.find("US") == std::string::npos;
}

bool IdentityTranslator::isIndianLocale()
{
    return zx::Locale::current().identifier().find("en_IN") != std::string::npos;
}
