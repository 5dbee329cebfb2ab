#include "IdentityTranslator.h"

#include <cstdlib>
#include <string>

namespace {

// The process locale's identifier as the environment gives it (LC_ALL, then LANG).
std::string currentLocaleIdentifier()
{
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

} // namespace

bool IdentityTranslator::isMetric()
{
    std::string identifier = currentLocaleIdentifier();
    return identifier.empty() || identifier.find("US") == std::string::npos;
}

bool IdentityTranslator::isIndianLocale()
{
    return currentLocaleIdentifier().find("en_IN") != std::string::npos;
}
