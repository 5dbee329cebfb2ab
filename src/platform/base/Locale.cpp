#include "platform/base/Locale.h"

#include "platform/base/Environment.h"
#include "platform/base/NoDestructor.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace zx {

namespace {

    // The locale and languages tests put in place of the environment's.
    // Never destroyed: workers format dates while the process exits.
    struct Override {
        std::mutex mutex;
        std::optional<Locale> locale;
        std::vector<std::string> languages;
    };

    Override& localeOverride()
    {
        static NoDestructor<Override> kept;
        return *kept;
    }

    bool isCLocale(std::string_view name)
    {
        return name.empty() || name == "C" || name == "POSIX" || name.substr(0, 2) == "C.";
    }

    // "de_DE.UTF-8@euro" → "de_DE"; "de-DE" → "de_DE".
    std::string normalizeIdentifier(std::string_view name)
    {
        name = name.substr(0, name.find('@'));
        name = name.substr(0, name.find('.'));
        std::string identifier(name);
        std::replace(identifier.begin(), identifier.end(), '-', '_');
        return identifier;
    }

    std::string firstSet(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            std::string value = environment(name);
            if (!value.empty())
                return value;
        }
        return {};
    }

    std::string languageTag(std::string_view name)
    {
        std::string tag = normalizeIdentifier(name);
        std::replace(tag.begin(), tag.end(), '_', '-');
        return tag;
    }

    // The parts of an identifier, language first: "zh_Hans_CN" → zh, Hans, CN.
    std::vector<std::string> identifierParts(std::string_view identifier)
    {
        std::vector<std::string> parts;
        std::string normalized = normalizeIdentifier(identifier);
        std::size_t start = 0;
        while (start <= normalized.size()) {
            std::size_t end = normalized.find('_', start);
            if (end == std::string::npos)
                end = normalized.size();
            parts.push_back(normalized.substr(start, end - start));
            start = end + 1;
        }
        return parts;
    }

    bool isCountry(std::string_view part)
    {
        return (part.size() == 2 && std::all_of(part.begin(), part.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            || (part.size() == 3 && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }));
    }

    bool isScript(std::string_view part)
    {
        return part.size() == 4 && part[0] >= 'A' && part[0] <= 'Z';
    }

    struct NamePair {
        const char* code;
        const char* name;
    };

    constexpr NamePair kLanguages[] = { { "af", "Afrikaans" }, { "ar", "Arabic" }, { "az", "Azerbaijani" },
        { "be", "Belarusian" }, { "bg", "Bulgarian" }, { "bn", "Bangla" }, { "bs", "Bosnian" }, { "ca", "Catalan" },
        { "cs", "Czech" }, { "cy", "Welsh" }, { "da", "Danish" }, { "de", "German" }, { "el", "Greek" },
        { "en", "English" }, { "eo", "Esperanto" }, { "es", "Spanish" }, { "et", "Estonian" }, { "eu", "Basque" },
        { "fa", "Persian" }, { "fi", "Finnish" }, { "fil", "Filipino" }, { "fr", "French" }, { "ga", "Irish" },
        { "gl", "Galician" }, { "gu", "Gujarati" }, { "he", "Hebrew" }, { "hi", "Hindi" }, { "hr", "Croatian" },
        { "hu", "Hungarian" }, { "hy", "Armenian" }, { "id", "Indonesian" }, { "is", "Icelandic" }, { "it", "Italian" },
        { "iw", "Hebrew" }, { "ja", "Japanese" }, { "ka", "Georgian" }, { "kk", "Kazakh" }, { "km", "Khmer" },
        { "kn", "Kannada" }, { "ko", "Korean" }, { "lt", "Lithuanian" }, { "lv", "Latvian" }, { "mk", "Macedonian" },
        { "ml", "Malayalam" }, { "mn", "Mongolian" }, { "mr", "Marathi" }, { "ms", "Malay" }, { "mt", "Maltese" },
        { "my", "Burmese" }, { "nb", "Norwegian Bokmål" }, { "ne", "Nepali" }, { "nl", "Dutch" },
        { "nn", "Norwegian Nynorsk" }, { "no", "Norwegian" }, { "pa", "Punjabi" }, { "pl", "Polish" },
        { "pt", "Portuguese" }, { "ro", "Romanian" }, { "ru", "Russian" }, { "si", "Sinhala" }, { "sk", "Slovak" },
        { "sl", "Slovenian" }, { "sq", "Albanian" }, { "sr", "Serbian" }, { "sv", "Swedish" }, { "sw", "Swahili" },
        { "ta", "Tamil" }, { "te", "Telugu" }, { "th", "Thai" }, { "tr", "Turkish" }, { "uk", "Ukrainian" },
        { "ur", "Urdu" }, { "uz", "Uzbek" }, { "vi", "Vietnamese" }, { "zh", "Chinese" }, { "zu", "Zulu" } };

    constexpr NamePair kCountries[] = { { "AR", "Argentina" }, { "AT", "Austria" }, { "AU", "Australia" },
        { "BE", "Belgium" }, { "BR", "Brazil" }, { "CA", "Canada" }, { "CH", "Switzerland" },
        { "CN", "China mainland" }, { "DE", "Germany" }, { "ES", "Spain" }, { "FR", "France" },
        { "GB", "United Kingdom" }, { "HK", "Hong Kong" }, { "IE", "Ireland" }, { "IN", "India" }, { "IT", "Italy" },
        { "JP", "Japan" }, { "KR", "South Korea" }, { "MX", "Mexico" }, { "NL", "Netherlands" },
        { "NZ", "New Zealand" }, { "PT", "Portugal" }, { "RU", "Russia" }, { "SE", "Sweden" }, { "TW", "Taiwan" },
        { "UA", "Ukraine" }, { "US", "United States" } };

    constexpr NamePair kScripts[]
        = { { "Hans", "Simplified" }, { "Hant", "Traditional" }, { "Latn", "Latin" }, { "Cyrl", "Cyrillic" } };

    template<std::size_t N> const char* lookup(const NamePair (&table)[N], std::string_view code)
    {
        for (const NamePair& pair : table) {
            if (code == pair.code)
                return pair.name;
        }
        return nullptr;
    }

    bool contains(std::initializer_list<std::string_view> list, std::string_view value)
    {
        return std::find(list.begin(), list.end(), value) != list.end();
    }

    enum class DateOrder { MonthFirst, DayFirstSlash, DayFirstDot, YearFirst, YearFirstDash };

} // namespace

const CalendarSymbols& CalendarSymbols::english()
{
    static const CalendarSymbols symbols {
        { "January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
            "December" },
        { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" },
        { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" },
        { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" },
        "AM",
        "PM",
    };
    return symbols;
}

Locale::Locale()
    : Locale("en_US")
{ }

Locale::Locale(std::string_view identifier)
    : m_identifier(normalizeIdentifier(identifier))
    , m_symbols(std::shared_ptr<const CalendarSymbols>(
          std::shared_ptr<const CalendarSymbols> {}, &CalendarSymbols::english()))
{ }

Locale Locale::current()
{
    {
        Override& kept = localeOverride();
        std::lock_guard lock(kept.mutex);
        if (kept.locale)
            return *kept.locale;
    }
    std::string name = firstSet({ "LC_ALL", "LC_TIME", "LANG" });
    return isCLocale(name) ? Locale("en_US") : Locale(name);
}

std::vector<std::string> Locale::preferredLanguages()
{
    std::vector<std::string> languages;
    auto add = [&](std::string_view name) {
        std::string tag = languageTag(name);
        if (!tag.empty() && !isCLocale(tag) && std::find(languages.begin(), languages.end(), tag) == languages.end())
            languages.push_back(tag);
    };
    {
        Override& kept = localeOverride();
        std::lock_guard lock(kept.mutex);
        if (kept.locale) {
            for (const std::string& language : kept.languages)
                add(language);
            if (languages.empty())
                add(kept.locale->identifier());
            return languages;
        }
    }
    std::string messages = firstSet({ "LC_ALL", "LC_MESSAGES", "LANG" });
    if (!isCLocale(messages)) {
        std::string list = environment("LANGUAGE");
        std::size_t start = 0;
        while (start < list.size()) {
            std::size_t end = std::min(list.find(':', start), list.size());
            add(std::string_view(list).substr(start, end - start));
            start = end + 1;
        }
        add(messages);
    }
    if (languages.empty())
        languages.push_back("en-US");
    return languages;
}

void Locale::setOverride(std::optional<Locale> locale, std::vector<std::string> preferredLanguages)
{
    Override& kept = localeOverride();
    std::lock_guard lock(kept.mutex);
    kept.locale = std::move(locale);
    kept.languages = std::move(preferredLanguages);
}

std::string Locale::languageCode() const
{
    return identifierParts(m_identifier).front();
}

std::string Locale::countryCode() const
{
    auto parts = identifierParts(m_identifier);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (isCountry(parts[i]))
            return parts[i];
    }
    return {};
}

std::string Locale::scriptCode() const
{
    auto parts = identifierParts(m_identifier);
    return parts.size() > 1 && isScript(parts[1]) ? parts[1] : std::string();
}

bool Locale::usesMetricSystem() const
{
    std::string country = countryCode();
    if (country.empty())
        return languageCode() != "en";
    return !contains({ "US", "LR", "MM" }, country);
}

bool Locale::uses24HourClock() const
{
    std::string language = languageCode();
    std::string country = countryCode();
    if (language == "en")
        return !(country.empty() || contains({ "US", "CA", "AU", "NZ", "IN", "PH", "PK", "EG", "SA", "MY" }, country));
    if (contains({ "ar", "ko", "hi", "bn", "ur" }, language))
        return false;
    if (language == "zh" && (country == "TW" || country == "HK" || scriptCode() == "Hant"))
        return false;
    if (language == "es" && (country == "US" || country == "MX" || country == "CO"))
        return false;
    return true;
}

Locale Locale::withSymbols(CalendarSymbols symbols) const
{
    Locale copy = *this;
    copy.m_symbols = std::make_shared<const CalendarSymbols>(std::move(symbols));
    return copy;
}

namespace {

    DateOrder dateOrder(const Locale& locale)
    {
        std::string language = locale.languageCode();
        std::string country = locale.countryCode();
        if (language == "en" && (country.empty() || contains({ "US", "PH" }, country)))
            return DateOrder::MonthFirst;
        if (contains({ "ja", "zh", "ko", "hu" }, language))
            return DateOrder::YearFirst;
        if (contains({ "sv", "lt" }, language) || (language == "en" && country == "CA"))
            return DateOrder::YearFirstDash;
        if (contains({ "de", "ru", "pl", "cs", "sk", "fi", "nb", "no", "nn", "da", "tr", "uk", "ro", "bg", "hr", "sl",
                         "sr", "et", "lv", "kk", "be", "is" },
                language))
            return DateOrder::DayFirstDot;
        return DateOrder::DayFirstSlash;
    }

} // namespace

std::string Locale::shortTimePattern() const
{
    if (!uses24HourClock())
        return "h:mm a";
    return languageCode() == "ja" ? "H:mm" : "HH:mm";
}

std::string Locale::mediumTimePattern() const
{
    if (!uses24HourClock())
        return "h:mm:ss a";
    return languageCode() == "ja" ? "H:mm:ss" : "HH:mm:ss";
}

std::string Locale::shortDatePattern() const
{
    switch (dateOrder(*this)) {
    case DateOrder::MonthFirst:
        return "M/d/yy";
    case DateOrder::DayFirstDot:
        return "dd.MM.yy";
    case DateOrder::YearFirst:
        return "y/MM/dd";
    case DateOrder::YearFirstDash:
        return "y-MM-dd";
    case DateOrder::DayFirstSlash:
        break;
    }
    return "dd/MM/y";
}

std::string Locale::mediumDatePattern() const
{
    switch (dateOrder(*this)) {
    case DateOrder::MonthFirst:
    case DateOrder::YearFirstDash:
        return "MMM d, y";
    case DateOrder::DayFirstDot:
        return "dd.MM.y";
    case DateOrder::YearFirst:
        return "y/MM/dd";
    case DateOrder::DayFirstSlash:
        break;
    }
    return "d MMM y";
}

std::string Locale::longDatePattern() const
{
    switch (dateOrder(*this)) {
    case DateOrder::MonthFirst:
    case DateOrder::YearFirstDash:
        return "MMMM d, y";
    case DateOrder::DayFirstDot:
        return "d. MMMM y";
    case DateOrder::YearFirst:
        return "y MMMM d";
    case DateOrder::DayFirstSlash:
        break;
    }
    return "d MMMM y";
}

std::string Locale::fullDatePattern() const
{
    switch (dateOrder(*this)) {
    case DateOrder::MonthFirst:
    case DateOrder::YearFirstDash:
        return "EEEE, MMMM d, y";
    case DateOrder::DayFirstDot:
        return "EEEE, d. MMMM y";
    case DateOrder::YearFirst:
        return "y MMMM d EEEE";
    case DateOrder::DayFirstSlash:
        break;
    }
    return "EEEE, d MMMM y";
}

std::string Locale::dateTimeSeparator(bool longDate) const
{
    if (languageCode() == "en" && longDate)
        return " 'at' ";
    if (dateOrder(*this) == DateOrder::YearFirst)
        return " ";
    return ", ";
}

std::optional<std::string> Locale::englishDisplayName(std::string_view code)
{
    auto parts = identifierParts(code);
    const char* language = lookup(kLanguages, parts.front());
    if (!language)
        return std::nullopt;
    std::string name = language;
    std::vector<std::string> qualifiers;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const char* qualifier = isScript(parts[i]) ? lookup(kScripts, parts[i]) : lookup(kCountries, parts[i]);
        if (qualifier)
            qualifiers.emplace_back(qualifier);
        else if (!parts[i].empty())
            qualifiers.push_back(parts[i]);
    }
    if (!qualifiers.empty()) {
        name += " (";
        for (std::size_t i = 0; i < qualifiers.size(); ++i)
            name += (i ? ", " : "") + qualifiers[i];
        name += ")";
    }
    return name;
}

} // namespace zx
