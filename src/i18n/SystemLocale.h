#pragma once

#include <optional>
#include <string>
#include <vector>

// The locale facts the translator needs, read from the process environment the
// way the C library and gettext read them. A stand-in until the platform layer
// offers the same facts; the translator reaches it only through its providers.
class SystemLocale {
public:
    // The user's preferred languages, most preferred first, as language tags
    // ("de", "pt-BR"): the entries of LANGUAGE, else the one of LC_ALL,
    // LC_MESSAGES or LANG. Empty when none is set.
    static std::vector<std::string> preferredLanguages();
    // The current locale's identifier ("en_US") from LC_ALL, else LANG; none for
    // an unset, "C" or "POSIX" locale.
    static std::optional<std::string> currentIdentifier();

    // "pt_BR.UTF-8@euro" -> "pt_BR": the locale name without encoding or modifier.
    static std::string stripEncoding(const std::string& name);
};
