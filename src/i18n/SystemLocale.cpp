/*
 * Reads the user's languages and locale from the environment variables of POSIX systems.
 * preferredLanguages() gives hyphenated tags in order of preference, while currentIdentifier()
 * keeps the underscore form; both cut the encoding off through stripEncoding(). Nothing is kept
 * between calls.
 */
#include "SystemLocale.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A variable set to nothing counts as unset, so an empty LC_ALL lets LANG decide.
std::string firstSet(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        std::string value = environment(name);
        if (!value.empty())
            return value;
    }
    return {};
}

std::string languageTag(const std::string& localeName)
{
    std::string tag = SystemLocale::stripEncoding(localeName);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

} // namespace

std::string SystemLocale::stripEncoding(const std::string& name)
{
    // "de_DE.UTF-8" becomes "de_DE"; with neither mark present the whole name is kept.
    return name.substr(0, name.find_first_of(".@"));
}

std::vector<std::string> SystemLocale::preferredLanguages()
{
    std::vector<std::string> languages;
    std::string list = environment("LANGUAGE");
    size_t start = 0;
    while (start <= list.size() && !list.empty()) {
        size_t end = std::min(list.find(':', start), list.size());
        // Skips empty entries: "de::fr" gives "de" and "fr".
        if (end > start)
            languages.push_back(languageTag(list.substr(start, end - start)));
        start = end + 1;
    }
    if (!languages.empty())
        return languages;
    std::string locale = firstSet({ "LC_ALL", "LC_MESSAGES", "LANG" });
    if (!locale.empty())
        languages.push_back(languageTag(locale));
    return languages;
}

std::optional<std::string> SystemLocale::currentIdentifier()
{
    std::string identifier = stripEncoding(firstSet({ "LC_ALL", "LANG" }));
    // Compared after stripping, so "C.UTF-8" also counts as no locale.
    if (identifier.empty() || identifier == "C" || identifier == "POSIX")
        return std::nullopt;
    return identifier;
}
