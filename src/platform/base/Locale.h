#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

// A locale identifier ("en_US", "de_DE", "en_US_POSIX") and what the program
// derives from it, as the Unicode CLDR data of the ICU library has it:
// language, country and script, metric units, the 12- or 24-hour clock, the
// short time pattern and the names of languages.
//
// The current locale comes from the environment: LC_ALL, else LC_TIME, else
// LANG ("de_DE.UTF-8" gives "de_DE"; "C", "POSIX" or nothing give "en_US").
// The preferred languages come from LANGUAGE (a colon list) followed by
// LC_ALL, else LC_MESSAGES, else LANG, as tags such as "de-DE"; LANGUAGE is
// ignored while that locale is "C", as gettext does. Tests install an override
// (ScopedLocale).
class Locale {
public:
    Locale();
    explicit Locale(std::string_view identifier);

    static Locale current();
    static std::vector<std::string> preferredLanguages();
    // nullopt removes the override. An empty language list derives one from the locale.
    static void setOverride(std::optional<Locale> locale, std::vector<std::string> preferredLanguages = {});

    const std::string& identifier() const { return m_identifier; }
    std::string languageCode() const;
    // Empty when the identifier names no country.
    std::string countryCode() const;
    std::string scriptCode() const;

    // Metric unless the country measures in the United States' units.
    bool usesMetricSystem() const;
    bool uses24HourClock() const;

    // The formatter pattern of this locale's short time style ("h:mm a", "HH:mm").
    std::string shortTimePattern() const;

    // The name of a language code or tag ("de", "pt-BR", "zh-Hans") as this
    // locale writes it: "German" in en_US, "Deutsch" in de. nullopt when the
    // locale data knows no name for its language.
    std::optional<std::string> displayName(std::string_view code) const;

    // The plural category of a whole number in this locale's language, as the
    // CLDR names it: "zero", "one", "two", "few", "many" or "other".
    std::string pluralCategory(long long count) const;

    // A number in this locale's own style, its digits and decimal separator,
    // with `fractionDigits` digits after the separator (0 to 9) and no
    // grouping; a value that rounds to zero has no sign.
    std::string formatDecimal(double value, int fractionDigits) const;
    // The separator this locale's default number style groups thousands
    // with ("," in en_US, "." in de_DE); empty when the data names none.
    std::string groupingSeparator() const;

    // Compares two texts as this locale sorts them, letter case aside:
    // negative, zero or positive.
    int compareIgnoringCase(std::string_view a, std::string_view b) const;

    bool operator==(const Locale& other) const { return m_identifier == other.m_identifier; }

private:
    std::string m_identifier;
};

// Installs a current locale (and preferred languages) for the lifetime of the guard.
class ScopedLocale {
public:
    explicit ScopedLocale(std::string_view identifier, std::vector<std::string> preferredLanguages = {})
    {
        Locale::setOverride(Locale(identifier), std::move(preferredLanguages));
    }
    ~ScopedLocale() { Locale::setOverride(std::nullopt); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
};

} // namespace zx
