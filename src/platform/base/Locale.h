#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

// The names a calendar shows. English by default; a translated set can be
// given to a Locale (Locale::withSymbols) once translations exist.
struct CalendarSymbols {
    std::array<std::string, 12> months;
    std::array<std::string, 12> shortMonths;
    std::array<std::string, 7> weekdays; // Sunday first
    std::array<std::string, 7> shortWeekdays;
    std::string am;
    std::string pm;

    static const CalendarSymbols& english();
};

// A locale identifier ("en_US", "de_DE", "en_US_POSIX") and what the program
// derives from it: language and country, metric units, the 12- or 24-hour
// clock and the date and time patterns of the formatter styles.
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

    // Every country measures in metric units except the United States, Liberia and Myanmar.
    bool usesMetricSystem() const;
    bool uses24HourClock() const;

    const CalendarSymbols& symbols() const { return *m_symbols; }
    Locale withSymbols(CalendarSymbols symbols) const;

    // Formatter patterns of this locale for the short time style and the date styles.
    std::string shortTimePattern() const;
    std::string mediumTimePattern() const;
    std::string shortDatePattern() const;
    std::string mediumDatePattern() const;
    std::string longDatePattern() const;
    std::string fullDatePattern() const;
    // How a date and a time are joined, "{date}, {time}" style, for long or short dates.
    std::string dateTimeSeparator(bool longDate) const;

    // English name of a language code or tag: "de" → "German", "pt-BR" →
    // "Portuguese (Brazil)", "zh-Hans" → "Chinese (Simplified)". nullopt when unknown.
    static std::optional<std::string> englishDisplayName(std::string_view code);

    bool operator==(const Locale& other) const { return m_identifier == other.m_identifier; }

private:
    std::string m_identifier;
    std::shared_ptr<const CalendarSymbols> m_symbols;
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
